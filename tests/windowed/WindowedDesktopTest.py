#!/usr/bin/env python3
"""The windowed game as a desktop game, under a real X server (Xvfb) at 1920 x 1080 with a real
window manager (openbox), as on a player's monitor.

--case fit: the window opens at 9:16 and nine tenths of the usable height, its frame (title bar
included) wholly inside the usable area; made smaller than its minimum, it stays at the minimum.

--case focus: a scripted run is on when another window takes the focus, and the game is given it
back. Passes when the trace has a pause (reason "background") and a resume with nothing of play and
no game time between them, and play after the resume.

--case keys: no script at all, only keys: Space on the title screen starts a run; Escape opens the
settings, which stop game time, and Escape closes them again, after which the run goes on.

--case errorbox: started with content that is not there, the game says so on stderr and in a
message box that waits for the player; closed with Enter, the game exits with the content error's
code.

Usage: WindowedDesktopTest.py GAME --case fit|focus|keys|errorbox [--keep DIR]
Exits 77 (skipped) when xvfb-run, xdotool, openbox or libX11 is missing.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from WindowedGameTest import SKIPPED, game_env, missing_tool, run_under_xvfb, xdotool
from WindowedLifecycleTest import WAIT_SECONDS, check_hide, read_trace, start_window_manager, wait_for, write_script
import x11

SCREEN = (1920, 1080)
GAME_SECONDS = 10
MINIMUM = (360, 640)


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def geometry(window):
    """The client area of the window: x, y, width, height, in root coordinates."""
    values = {}
    for line in xdotool("getwindowgeometry", "--shell", window).splitlines():
        name, _, value = line.partition("=")
        values[name] = int(value) if value.lstrip("-").isdigit() else value
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def check_fit(window, display, out):
    x, y, width, height = geometry(window)
    area = display.usable_area()
    if not area:
        raise RuntimeError("the window manager gives no usable area (_NET_WORKAREA)")
    ax, ay, aw, ah = area
    left, right, top, bottom = display.frame_extents(int(window))
    out.write(f"window {width}x{height} at {x},{y}, frame {left},{right},{top},{bottom}, usable {aw}x{ah} at {ax},{ay}\n")
    problems = []
    if abs(width * 16 - height * 9) > 16:
        problems.append(f"{width} x {height} is not 9:16")
    if abs(height - 0.9 * ah) > 0.02 * ah:
        problems.append(f"{height} high is not about nine tenths of the usable {ah}")
    if x - left < ax or y - top < ay or x + width + right > ax + aw or y + height + bottom > ay + ah:
        problems.append("the window and its frame are not wholly inside the usable area")
    # Smaller than the minimum is refused: the window stays at the minimum.
    xdotool("windowsize", "--sync", window, "200", "300")
    time.sleep(0.5)
    _, _, small_width, small_height = geometry(window)
    if (small_width, small_height) != MINIMUM:
        problems.append(f"asked for 200 x 300, the window became {small_width} x {small_height}, not the minimum {MINIMUM}")
    return problems


def wait_for_box(game_process):
    """The message box's window. SDL names it in a way `search --name` misses, so every shown
    window is asked its name."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", ".*"], capture_output=True, text=True)
        for window in listed.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout
            if "Quorvane cannot start" in name:
                return window
        if game_process.poll() is not None:
            raise RuntimeError(f"the game exited ({game_process.returncode}) with no message box")
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for the message box")


def error_box(game, work):
    """The game with no content: its message box, closed with Enter; the problems found."""
    empty = os.path.join(work, "no-content")
    os.makedirs(empty, exist_ok=True)
    command = [game, "--offline", "--content", empty, "--data-dir", os.path.join(work, "data")]
    game_process = subprocess.Popen(command, env=game_env(work), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        box = wait_for_box(game_process)
        if game_process.poll() is not None:
            return [f"the game exited ({game_process.returncode}) while its message box was up"]
        xdotool("windowactivate", "--sync", box)
        xdotool("key", "Return")
        _, err = game_process.communicate(timeout=WAIT_SECONDS)
    except (subprocess.SubprocessError, RuntimeError) as error:
        game_process.kill()
        _, err = game_process.communicate()
        return [f"no message box: {error}; stderr: {err.strip()}"]
    problems = []
    if "content error" not in err or "scene.json" not in err:
        problems.append(f"stderr does not name the content error: {err.strip()!r}")
    if game_process.returncode != 3:
        problems.append(f"the game exited with {game_process.returncode}, not the content error's 3")
    return problems


def inside_x(game, work, case):
    if case == "errorbox":
        manager = start_window_manager(work)
        try:
            problems = error_box(game, work)
        finally:
            manager.kill()
            manager.wait()
        for problem in problems:
            print(f"FAIL: {problem}", file=sys.stderr)
        return 1 if problems else 0
    trace = os.path.join(work, "live.jsonl")
    command = [game, "--seconds", str(GAME_SECONDS), "--seed", "11", "--offline",
               "--data-dir", os.path.join(work, "data"), "--trace", trace]
    if case == "focus":
        script = os.path.join(work, "input.script")
        write_script(script)
        command += ["--script", script]
    manager = start_window_manager(work)
    display = x11.Display()
    try:
        with open(os.path.join(work, "game.log"), "w", encoding="utf-8") as log:
            game_process = subprocess.Popen(command, env=game_env(work), stdout=log, stderr=subprocess.STDOUT)
            problems = []
            try:
                window = xdotool("search", "--sync", "--onlyvisible", "--name", "Quorvane").split()[0]
                if case == "fit":
                    problems = check_fit(window, display, log)
                elif case == "focus":
                    wait_for(lambda: any(e.get("type") == "TapEventData" for e in read_trace(trace)),
                             "the run took a tap", game_process)
                    # Another window takes the focus, as a click on it would give it.
                    other = display.open_window("Another window")
                    xdotool("windowactivate", "--sync", str(other))
                    wait_for(lambda: any(e["kind"] == "pause" for e in read_trace(trace)), "the pause", game_process)
                    time.sleep(2.0)
                    xdotool("windowactivate", "--sync", window)
                    wait_for(lambda: any(e["kind"] == "resume" for e in read_trace(trace)), "the resume", game_process)
                else:
                    drive_keys(window, trace, game_process)
                code = game_process.wait(timeout=GAME_SECONDS * 10 + 60)
            except (subprocess.SubprocessError, IndexError, RuntimeError) as error:
                game_process.kill()
                game_process.wait()
                print(f"FAIL: driving the window: {error}", file=sys.stderr)
                return 1
    finally:
        display.close()
        manager.kill()
        manager.wait()
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if code != 0:
        print(f"FAIL: the game exited with {code}", file=sys.stderr)
        return 1
    return 1 if problems else 0


def posted(trace, kind):
    return [e for e in read_trace(trace) if e.get("type") == kind]


def drive_keys(window, trace, game_process):
    xdotool("windowactivate", "--sync", window)
    # The title screen as the player sees it, then Space.
    wait_for(lambda: os.path.exists(trace) and read_trace(trace), "the game's first records", game_process)
    time.sleep(1.0)
    xdotool("key", "space")
    wait_for(lambda: posted(trace, "StartGameEventData"), "a run started by Space", game_process)
    time.sleep(0.5)
    xdotool("key", "Escape")
    wait_for(lambda: len(posted(trace, "SettingEventData")) == 1, "the settings opened by Escape", game_process)
    # Open for a while on the wall clock, which the settings must keep out of game time.
    time.sleep(1.5)
    xdotool("key", "Escape")
    wait_for(lambda: len(posted(trace, "SettingEventData")) == 2, "the settings closed by Escape", game_process)


def check_keys(work):
    trace = read_trace(os.path.join(work, "live.jsonl"))
    types = [e.get("type") for e in trace]
    if "StartGameFadeScreenEventData" not in types:
        fail("Space on the title screen did not start a run")
    opened, closed = [i for i, e in enumerate(trace) if e.get("type") == "SettingEventData"][:2]
    held = trace[opened]["time"]
    if trace[closed]["time"] - held > 0.05:
        fail(f"game time ran on while the settings were open: {held} at Escape, {trace[closed]['time']} at the next")
    if not any(e["time"] > trace[closed]["time"] + 0.5 for e in trace[closed + 1:]):
        fail("the run did not go on after the settings closed")
    print(f"ok: Space started the run; Escape held it at game time {held} and let it go on")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--case", choices=["fit", "focus", "keys", "errorbox"], required=True)
    parser.add_argument("--keep", help="keep the run's files in this folder")
    parser.add_argument("--inside-x", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.inside_x:
        return inside_x(args.game, args.inside_x, args.case)

    tool = missing_tool(("openbox",))
    if tool or not x11.available():
        print(f"skipped: {tool or 'libX11'} is not installed (scripts/deps installs it)")
        return SKIPPED

    work = args.keep or tempfile.mkdtemp(prefix="quorvane-desktop-")
    os.makedirs(work, exist_ok=True)
    try:
        inner = run_under_xvfb(__file__, [args.game, "--case", args.case, "--inside-x", work],
                               timeout=GAME_SECONDS * 10 + WAIT_SECONDS * 3 + 120, screen=SCREEN)
        log_path = os.path.join(work, "game.log")
        if os.path.exists(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                sys.stdout.write(f.read())
        if inner.returncode != 0:
            fail(f"the windowed run failed (exit {inner.returncode})")
        if args.case == "focus":
            check_hide(work)
        elif args.case == "keys":
            check_keys(work)
        elif args.case == "errorbox":
            print("ok: the content error was written to stderr and shown in a box the player closed")
        else:
            print("ok: the window fits the usable area at 9:16 and keeps its minimum size")
        return 0
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
