// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lets every thread of the program that is not as kind go before the calling one when the processors
// are busy: for work done in the background, so that the user's thread never waits for it.
void YieldToForegroundThreads();
