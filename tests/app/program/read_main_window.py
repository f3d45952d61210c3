#!/usr/bin/python3
"""Reads the main program's window over the accessibility bus, as a screen
reader or a test robot on the desktop does: the program runs on its own
display and session bus (the caller starts it under xvfb-run and
dbus-run-session) in a home folder of this run's own. The welcome message
of a first start is closed with its OK, then the home pane's "View My
Library" must be found as a push button and pressed through its action, and
the library's collection view must then show its photo list.
The tree read is written to the file named by the second argument, if any.

Usage: read_main_window.py <Lumenhaven> [tree-file]
"""

import os
import shutil
import subprocess
import sys
import tempfile

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

LIMIT_SECONDS = 120  # the sanitizer build starts slowly on a busy machine
CHECK_MS = 250


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find(node, role, name, depth=0):
    if depth > 40:
        return None
    for child in children(node):
        if child.get_role_name() == role and (name is None or child.get_name() == name):
            return child
        found = find(child, role, name, depth + 1)
        if found is not None:
            return found
    return None


def dump(node, out, depth=0):
    for child in children(node):
        states = child.get_state_set()
        marks = [s for s, st in (("focusable", Atspi.StateType.FOCUSABLE),
                                 ("checked", Atspi.StateType.CHECKED),
                                 ("selected", Atspi.StateType.SELECTED),
                                 ("showing", Atspi.StateType.SHOWING))
                 if states.contains(st)]
        out.write("%s%s %r %s\n" % ("  " * depth, child.get_role_name(), child.get_name(),
                                     " ".join(marks)))
        dump(child, out, depth + 1)


def program_app(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def press(node):
    actions = node.get_action_iface()
    if actions is None:
        return False
    for i in range(actions.get_n_actions()):
        if actions.get_action_name(i) == "Press":
            return actions.do_action(i)
    return False


def main():
    program = sys.argv[1]
    tree_file = sys.argv[2] if len(sys.argv) > 2 else None
    home = tempfile.mkdtemp(prefix="lh-atspi-")
    env = dict(os.environ)
    for name, sub in (("HOME", ""), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_RUNTIME_DIR", "run"), ("TMPDIR", "tmp")):
        path = os.path.join(home, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    os.makedirs(os.path.join(home, "Pictures"), exist_ok=True)

    Atspi.init()
    proc = subprocess.Popen([program], env=env)
    loop = GLib.MainLoop()
    state = {"step": "start", "app": None, "failure": None}

    def check():
        if proc.poll() is not None:
            state["failure"] = "the program ended with %d" % proc.returncode
            loop.quit()
            return False
        app = state["app"] or program_app(proc.pid)
        state["app"] = app
        if app is None:
            return True
        if state["step"] == "start":
            # A first start greets the user with a message over the window,
            # which holds every other control until its OK is pressed.
            for window in children(app):
                if window.get_role_name() == "alert":
                    ok = find(window, "push button", "OK")
                    if ok is not None and not press(ok):
                        state["failure"] = "the message's OK offers no Press action"
                        loop.quit()
                        return False
                    return True
            button = find(app, "push button", "View My Library")
            if button is not None:
                if not press(button):
                    state["failure"] = '"View My Library" offers no Press action'
                    loop.quit()
                    return False
                state["step"] = "pressed"
        elif state["step"] == "pressed":
            grid = find(app, "list", None)
            if grid is not None and grid.get_state_set().contains(Atspi.StateType.SHOWING):
                state["step"] = "done"
                loop.quit()
                return False
        return True

    def give_up():
        state["failure"] = "timed out at step %s" % state["step"]
        loop.quit()
        return False

    GLib.timeout_add(CHECK_MS, check)
    GLib.timeout_add_seconds(LIMIT_SECONDS, give_up)
    loop.run()

    if tree_file and state["app"] is not None:
        with open(tree_file, "w", encoding="utf-8") as out:
            dump(state["app"], out)
    proc.terminate()
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    shutil.rmtree(home, ignore_errors=True)
    if state["failure"]:
        print("read_main_window: " + state["failure"])
        print("0 passed, 1 failed")
        return 1
    print("read_main_window: found and pressed \"View My Library\"; the photo list showed")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
