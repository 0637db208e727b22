# SPDX-License-Identifier: GPL-3.0-or-later
"""Two clones of one git repository change a phrase file apart; a pull merges them through
tellamo-cli's merge driver, set up as the README says, and git diff shows phrases.
Usage: test_git.py TELLAMO_CLI"""

import os
import subprocess
import sys
import tempfile


def run(args, cwd, env, check=True):
    result = subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True, timeout=120)
    if check and result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def phrases(cli, path, env):
    """The phrases of the file as 'check text', in file order."""
    lines = run([cli, "list", path], None, env).stdout.splitlines()
    # "3 [x] 2026-12-21 11:00:00 text"
    return [line.split(" ", 1)[1][:4] + line.split(" ", 1)[1][4:].split(" ", 2)[2] for line in lines]


def main():
    cli = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as root:
        env = dict(os.environ)
        # Nothing of the user's git set-up or a system one plays in; the driver is found on PATH as
        # the README's lines name it.
        env.update(HOME=root, GIT_CONFIG_NOSYSTEM="1", GIT_AUTHOR_NAME="T", GIT_AUTHOR_EMAIL="t@example.org",
                   GIT_COMMITTER_NAME="T", GIT_COMMITTER_EMAIL="t@example.org", LC_ALL="C.UTF-8",
                   PATH=os.path.dirname(cli) + os.pathsep + env.get("PATH", ""))
        env.pop("TELLAMO_FILE", None)
        origin = os.path.join(root, "origin.git")
        run(["git", "init", "-q", "--bare", "-b", "main", origin], root, env)

        laptop, desktop = os.path.join(root, "laptop"), os.path.join(root, "desktop")
        run(["git", "clone", "-q", origin, laptop], root, env)
        notes = os.path.join(laptop, "notes.tlq")
        for i, text in enumerate(["one", "two", "three", "four"]):
            run([cli, "add", notes, text, "--date", "2026-12-1%d" % i, "--time", "09:00"], laptop, env)
        with open(os.path.join(laptop, ".gitattributes"), "w") as attributes:
            attributes.write("*.tlq merge=tellamo diff=tellamo\n")
        run(["git", "add", "."], laptop, env)
        run(["git", "commit", "-q", "-m", "four phrases"], laptop, env)
        run(["git", "push", "-q", "origin", "main"], laptop, env)
        run(["git", "clone", "-q", origin, desktop], root, env)
        for clone in (laptop, desktop):
            run(["git", "config", "merge.tellamo.driver", "tellamo-cli merge-driver %O %A %B"], clone, env)
            run(["git", "config", "diff.tellamo.textconv", "tellamo-cli list"], clone, env)
            run(["git", "config", "pull.rebase", "false"], clone, env)

        # Each side adds, deletes and checks phrases of its own.
        run([cli, "add", notes, "from laptop", "--date", "2026-12-20", "--time", "10:00"], laptop, env)
        run([cli, "delete", notes, "2"], laptop, env)
        run([cli, "check", notes, "1"], laptop, env)
        diff = run(["git", "diff", "notes.tlq"], laptop, env).stdout
        for expected in ("-2 [ ] 2026-12-11 09:00:00 two", "+1 [x] 2026-12-10 09:00:00 one",
                         "+4 [ ] 2026-12-20 10:00:00 from laptop"):
            if expected not in diff.splitlines():
                sys.exit(f"git diff does not show {expected!r} through the text conversion:\n{diff}")
        run(["git", "commit", "-q", "-am", "laptop"], laptop, env)
        run(["git", "push", "-q", "origin", "main"], laptop, env)

        desktop_notes = os.path.join(desktop, "notes.tlq")
        run([cli, "add", desktop_notes, "from desktop", "--date", "2026-12-21", "--time", "11:00"], desktop, env)
        run([cli, "delete", desktop_notes, "4"], desktop, env)
        run([cli, "check", desktop_notes, "3"], desktop, env)
        run(["git", "commit", "-q", "-am", "desktop"], desktop, env)

        pull = run(["git", "pull", "-q", "--no-edit", "origin", "main"], desktop, env, check=False)
        if pull.returncode != 0:
            sys.exit(f"git pull did not merge:\n{pull.stdout}{pull.stderr}")
        status = run(["git", "status", "--porcelain"], desktop, env).stdout
        if status.strip():
            sys.exit(f"the merge left changes or conflicts:\n{status}")
        parents = run(["git", "log", "-1", "--format=%P"], desktop, env).stdout.split()
        if len(parents) != 2:
            sys.exit("the pull made no merge commit")

        merged = phrases(cli, desktop_notes, env)
        expected = ["[x] one", "[x] three", "[ ] from desktop", "[ ] from laptop"]
        if merged != expected:
            sys.exit(f"merged phrases {merged}, expected {expected}")
        print("git: the pull merged through the driver:", "; ".join(merged))


if __name__ == "__main__":
    main()
