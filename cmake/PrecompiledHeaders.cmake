# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt headers parsed once per build instead of once per file: tellamo_document owns the QtCore
# set, tellamo_framework the QtWidgets set, and every other library and program reuses the set of
# what it links (the tests too, which are one file each and would not pay for a set of their own).
# tellamo_resources, which tellamo_document links, is built before either set.

set(tellamo_pch_core
    <algorithm> <functional> <memory> <string> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString>
    <QStringList>
)
set(tellamo_pch_widgets
    ${tellamo_pch_core}
    <QAction> <QApplication> <QEvent> <QHeaderView> <QKeyEvent> <QLineEdit> <QMenu> <QMouseEvent>
    <QPainter> <QScrollBar> <QStyle> <QTimer> <QToolBar> <QWidget>
)
target_precompile_headers(tellamo_document PRIVATE ${tellamo_pch_core})
target_precompile_headers(tellamo_framework PRIVATE ${tellamo_pch_widgets})

# True in out when target links Qt6::Widgets, itself or through one of ours.
function(tellamo_links_widgets target out)
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs interface)
        if(lib STREQUAL "Qt6::Widgets")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(lib MATCHES "^tellamo_" AND TARGET ${lib})
            tellamo_links_widgets(${lib} found)
            if(found)
                set(${out} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(tellamo_reuse_pch dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^tellamo_(document|framework|resources)$")
            continue()
        endif()
        tellamo_links_widgets(${target} widgets)
        if(widgets)
            set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tellamo_framework)
        else()
            set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tellamo_document)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        tellamo_reuse_pch(${subdir})
    endforeach()
endfunction()
tellamo_reuse_pch(${CMAKE_SOURCE_DIR})
