#!/usr/bin/env python3
"""The windowed game as a player meets it: a real X server (Xvfb), a real click from xdotool on the
load screen's start button, sound through SDL's disk driver.

Passes when the click started a run (the trace holds StartGameFadeScreenEventData, and no script
was given, so only the click can have posted it), the screenshot of the last frame is a picture
rather than a blank, and the disk audio file holds sound that was played. With --gles the game asks
SDL for an OpenGL ES 3 context (Mesa gives one under Xvfb), the phone's and the browser's path, and
the run must say it drew through it.

Usage: WindowedGameTest.py GAME [--gles] [--keep DIR]
Exits 77 (skipped) when xvfb-run or xdotool is missing.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# The PNG reader the picture tools share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png_rgb import read_png  # noqa: E402

SKIPPED = 77
WIDTH, HEIGHT = 720, 1280
# Where the start button is the game tells itself (--probe: the session's look at its interface,
# the one the browser tests use), once a press at its centre would reach it.
PROBE_OBJECTS = ["StartButton"]
GAME_SECONDS = 8
# The GL drivers keep a few allocations to the end and are unloaded with their context, after which
# the leak checker of a sanitizer build cannot name them. Preloaded they stay, and the suppressions
# (platform/sdl/tests/lsan.supp) match them by library.
GL_DRIVERS = ["/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0",
              "/usr/lib/x86_64-linux-gnu/libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
              "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1"]


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def check_screenshot(path, window_size):
    if not os.path.exists(path):
        fail("no screenshot was written")
    try:
        width, height, rows = read_png(path)
    except ValueError as error:
        fail(str(error))
    if (width, height) != window_size:
        fail(f"the screenshot is {width} x {height}, not the window's {window_size[0]} x {window_size[1]}")
    # A blank frame (a cleared buffer, a failed read-back) has one colour or a handful; a frame of
    # the game has a tower, a sky gradient, text...
    colours = set()
    for y in range(0, height, 8):
        row = rows[y]
        for x in range(0, width, 8):
            colours.add(row[x * 3:x * 3 + 3])
    if len(colours) < 64:
        fail(f"the screenshot looks blank: {len(colours)} colours in a sample of it")
    return len(colours)


def check_audio(path):
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        fail("the disk audio driver wrote nothing")
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 2
    samples = struct.unpack(f"<{count}h", data[:count * 2])
    loud = sum(1 for s in samples if abs(s) > 200)
    peak = max((abs(s) for s in samples), default=0)
    # The button's click alone is some thousands of samples above this level.
    if loud < 1000:
        fail(f"no sound was played: {loud} samples above the noise floor, peak {peak}")
    # The mix is limited below full scale: samples stuck at the rail are a mix that clipped.
    run = longest = 0
    for s in samples:
        run = run + 1 if abs(s) >= 32767 else 0
        longest = max(longest, run)
    if longest > 0:
        fail(f"the sound clips: {longest} samples in a row at full scale")
    return loud, peak


def check_trace(path):
    if not os.path.exists(path):
        fail("no trace was written")
    types = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            entry = json.loads(line)
            if entry.get("kind") == "post":
                types.append(entry["type"])
    if "StartGameFadeScreenEventData" not in types:
        fail("the click on the start button did not start a run (no StartGameFadeScreenEventData in the trace)")
    if "StartGameEventData" not in types:
        fail("the run began to fade in but never started (no StartGameEventData in the trace)")
    return types.count("TapEventData")


def xdotool(*args, timeout=30):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True, timeout=timeout).stdout


def window_size(window):
    """The client area of the window, width and height."""
    values = dict(line.partition("=")[::2] for line in xdotool("getwindowgeometry", "--shell", window).splitlines())
    return int(values["WIDTH"]), int(values["HEIGHT"])


def game_env(work):
    """The game's environment under Xvfb: sound to a file in `work`, the GL drivers preloaded."""
    env = dict(os.environ)
    env["SDL_AUDIODRIVER"] = "disk"
    env["SDL_DISKAUDIOFILE"] = os.path.join(work, "audio.raw")
    preload = [path for path in GL_DRIVERS if os.path.exists(path)]
    if env.get("LD_PRELOAD"):
        preload.append(env["LD_PRELOAD"])
    env["LD_PRELOAD"] = " ".join(preload)
    # The sanitizer's runtime would otherwise insist on coming first.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))
    return env


def missing_tool(extra=()):
    """The first tool a windowed test needs that is not installed, or None."""
    for tool in ("xvfb-run", "xdotool", "xauth") + tuple(extra):
        if shutil.which(tool) is None:
            return tool
    return None


def run_under_xvfb(script, arguments, timeout, screen=(WIDTH, HEIGHT)):
    """Runs `script` with `arguments` again inside a display of its own, of `screen` pixels; its
    completed process."""
    env = dict(os.environ)
    # A display of our own whatever the caller has.
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {screen[0]}x{screen[1]}x24",
                           sys.executable, os.path.abspath(script)] + arguments, env=env, timeout=timeout)


def wait_for_object(probe, name, game_process, timeout=30):
    """The centre of the named object, in window pixels, once the game says a press would reach it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and game_process.poll() is None:
        try:
            with open(probe, encoding="utf-8") as f:
                rect = json.load(f).get(name)
            if rect:
                return round(rect[0] + rect[2] / 2), round(rect[1] + rect[3] / 2)
        except (OSError, ValueError):
            pass
        time.sleep(0.1)
    raise subprocess.SubprocessError(f"{name} never became pressable (--probe {probe})")


def inside_x(game, work, gles):
    """Runs under xvfb-run: starts the game, clicks, waits for it to end."""
    env = game_env(work)
    command = [game, "--seconds", str(GAME_SECONDS), "--seed", "7", "--offline",
               "--data-dir", os.path.join(work, "data"), "--trace", os.path.join(work, "trace.jsonl"),
               "--screenshot", os.path.join(work, "last-frame.png"), "--probe", os.path.join(work, "probe.json")] + \
              [arg for name in PROBE_OBJECTS for arg in ("--probe-object", name)] + (["--gles"] if gles else [])
    with open(os.path.join(work, "game.log"), "w", encoding="utf-8") as log:
        game_process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            window = xdotool("search", "--sync", "--onlyvisible", "--name", "Quorvane").split()[0]
            width, height = window_size(window)
            with open(os.path.join(work, "window-size"), "w", encoding="utf-8") as f:
                f.write(f"{width} {height}\n")
            x, y = wait_for_object(os.path.join(work, "probe.json"), "StartButton", game_process)
            xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")
            # Later presses land on the tap area once the run is on: the character jumps.
            time.sleep(2.5)
            xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")
            time.sleep(0.5)
            xdotool("key", "--window", window, "space")
            code = game_process.wait(timeout=GAME_SECONDS * 10 + 60)
        except (subprocess.SubprocessError, IndexError) as error:
            game_process.kill()
            game_process.wait()
            print(f"FAIL: driving the window: {error}", file=sys.stderr)
            return 1
    if code != 0:
        print(f"FAIL: the game exited with {code}", file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--keep", help="keep the run's files in this folder")
    parser.add_argument("--gles", action="store_true", help="draw through an OpenGL ES 3 context")
    parser.add_argument("--inside-x", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.inside_x:
        return inside_x(args.game, args.inside_x, args.gles)

    tool = missing_tool()
    if tool:
        print(f"skipped: {tool} is not installed (scripts/deps installs it)")
        return SKIPPED

    work = args.keep or tempfile.mkdtemp(prefix="quorvane-windowed-")
    os.makedirs(work, exist_ok=True)
    try:
        inner = run_under_xvfb(__file__, [args.game, "--inside-x", work] + (["--gles"] if args.gles else []),
                               timeout=GAME_SECONDS * 10 + 120)
        log_path = os.path.join(work, "game.log")
        log = ""
        if os.path.exists(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                log = f.read()
                sys.stdout.write(log)
        if inner.returncode != 0:
            fail(f"the windowed run failed (exit {inner.returncode})")
        # The front end names the context it drew with: "..., GL ES 3" or "..., GL 3.3 core".
        context = "GL ES 3" if args.gles else "GL 3.3 core"
        if f", {context}" not in log:
            fail(f"the game did not draw through {context}")
        taps = check_trace(os.path.join(work, "trace.jsonl"))
        with open(os.path.join(work, "window-size"), encoding="utf-8") as f:
            size = tuple(int(v) for v in f.read().split())
        colours = check_screenshot(os.path.join(work, "last-frame.png"), size)
        loud, peak = check_audio(os.path.join(work, "audio.raw"))
        print(f"ok ({context}): the click started a run ({taps} taps after it), the last frame has {colours} colours in a "
              f"sample, {loud} audio samples above the noise floor (peak {peak})")
        return 0
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
