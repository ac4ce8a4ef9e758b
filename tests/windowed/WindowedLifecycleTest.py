#!/usr/bin/env python3
"""The windowed game's lifecycle and replays, end to end under a real X server (Xvfb).

--case minimise: a scripted run is on when xdotool minimises the window and restores it, under a
real window manager (openbox) that grants the iconic state. Passes as the hide case does.

--case hide: a scripted run is on when xdotool hides the window and shows it again. Passes when
the trace has a pause (reason "background") and a resume, nothing of play (stairs, level moves,
coins, hits, taps) and no advance of game time between them, and taps or stairs, later in game time,
after the resume.

--case replay: a scripted windowed session is recorded (--record) and then replayed headless with a
fresh data folder. Passes when the replay's trace equals the live one line for line.

Usage: WindowedLifecycleTest.py GAME --case minimise|hide|replay [--keep DIR]
Exits 77 (skipped) when xvfb-run or xdotool is missing, or openbox for the minimise case.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from WindowedGameTest import SKIPPED, game_env, missing_tool, run_under_xvfb, xdotool

GAME_SECONDS = 10
# Generous: a sanitizer build under a loaded CI machine draws a few frames a second at worst.
WAIT_SECONDS = 90
PLAY_POSTS = {"StairEventData", "MoveLevelEventData", "CoinEventData", "HitEventData", "TapEventData"}


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def write_script(path):
    # Taps keep coming the whole time (on the unscaled clock), so a game that went on playing while
    # hidden would climb there, and one that resumed has taps to climb with.
    lines = ["1.0 click StartButton"] + [f"{2.5 + 0.35 * i:.2f} tap" for i in range(400)]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def read_trace(path):
    if not os.path.exists(path):
        return []
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            # The game may be mid-line while we poll.
            if not line.endswith("\n"):
                break
            entries.append(json.loads(line))
    return entries


def wait_for(condition, what, game_process):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if condition():
            return
        if game_process.poll() is not None:
            raise RuntimeError(f"the game exited (code {game_process.returncode}) before {what}")
        time.sleep(0.1)
    raise RuntimeError(f"timed out waiting for {what}")


def inside_x(game, work, case):
    """Runs under xvfb-run: the windowed session, minimised or hidden and shown again."""
    script = os.path.join(work, "input.script")
    write_script(script)
    trace = os.path.join(work, "live.jsonl")
    command = [game, "--seconds", str(GAME_SECONDS), "--seed", "11", "--offline", "--script", script,
               "--data-dir", os.path.join(work, "data"), "--trace", trace]
    if case == "replay":
        command += ["--record", os.path.join(work, "session.rec")]
    window_manager = start_window_manager(work) if case == "minimise" else None
    try:
        return drive_game(command, work, case, trace)
    finally:
        if window_manager:
            window_manager.kill()
            window_manager.wait()


def start_window_manager(work):
    with open(os.path.join(work, "openbox.log"), "w", encoding="utf-8") as log:
        manager = subprocess.Popen(["openbox"], stdout=log, stderr=subprocess.STDOUT)
    # get_desktop answers only once an EWMH window manager has taken the screen; a minimise asked
    # before that would go to nobody.
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if subprocess.run(["xdotool", "get_desktop"], capture_output=True).returncode == 0:
            return manager
        time.sleep(0.1)
    manager.kill()
    raise RuntimeError("openbox did not take the screen")


def drive_game(command, work, case, trace):
    with open(os.path.join(work, "game.log"), "w", encoding="utf-8") as log:
        game_process = subprocess.Popen(command, env=game_env(work), stdout=log, stderr=subprocess.STDOUT)
        try:
            window = xdotool("search", "--sync", "--onlyvisible", "--name", "Quorvane").split()[0]
            if case in ("minimise", "hide"):
                # Hidden while the run is young: the blind taps have seconds of play left in them, so
                # the run is still on when the window comes back.
                wait_for(lambda: any(e.get("type") == "TapEventData" for e in read_trace(trace)),
                         "the run took a tap", game_process)
                if case == "minimise":
                    # The window manager iconifies it, as a desktop's minimise button does.
                    xdotool("windowminimize", "--sync", window)
                else:
                    # Unmapped by hand, as when a desktop hides the window; SDL sees HIDDEN, then SHOWN.
                    xdotool("windowunmap", "--sync", window)
                wait_for(lambda: any(e["kind"] == "pause" for e in read_trace(trace)), "the pause", game_process)
                # Away for a while on the wall clock, which the game must not count as play.
                time.sleep(2.0)
                if case == "minimise":
                    xdotool("windowactivate", "--sync", window)
                else:
                    xdotool("windowmap", "--sync", window)
                wait_for(lambda: any(e["kind"] == "resume" for e in read_trace(trace)), "the resume", game_process)
            code = game_process.wait(timeout=GAME_SECONDS * 10 + 60)
        except (subprocess.SubprocessError, IndexError, RuntimeError) as error:
            game_process.kill()
            game_process.wait()
            print(f"FAIL: driving the window: {error}", file=sys.stderr)
            return 1
    if code != 0:
        print(f"FAIL: the game exited with {code}", file=sys.stderr)
        return 1
    return 0


def check_hide(work):
    trace = read_trace(os.path.join(work, "live.jsonl"))
    pauses = [i for i, e in enumerate(trace) if e["kind"] == "pause"]
    resumes = [i for i, e in enumerate(trace) if e["kind"] == "resume"]
    if len(pauses) != 1 or len(resumes) != 1 or resumes[0] < pauses[0]:
        fail(f"expected one pause then one resume, got pauses at {pauses} and resumes at {resumes}")
    pause, resume = pauses[0], resumes[0]
    if trace[pause].get("reason") != "background":
        fail(f"the pause's reason is {trace[pause].get('reason')!r}, not 'background'")
    for entry in trace[pause + 1:resume]:
        if entry.get("type") in PLAY_POSTS:
            fail(f"the hidden game played: {json.dumps(entry)}")
        if entry["time"] != trace[pause]["time"]:
            fail(f"game time moved while hidden: {trace[pause]['time']} at the pause, {json.dumps(entry)}")
    if trace[resume]["time"] != trace[pause]["time"]:
        fail(f"game time moved while hidden: {trace[pause]['time']} at the pause, {trace[resume]['time']} at the resume")
    after = [e for e in trace[resume + 1:] if e.get("type") in PLAY_POSTS and e["time"] > trace[pause]["time"]]
    # A tap the game takes is a run still being played; a stair is one still climbing.
    if not any(e["type"] in ("TapEventData", "StairEventData") for e in after):
        fail("the run did not go on after the window came back (no tap or stair after the resume)")
    print(f"ok: paused at game time {trace[pause]['time']} for the hidden window, {len(after)} play records after")


def check_replay(game, work):
    record = os.path.join(work, "session.rec")
    with open(record, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if not lines or lines[-1] != "end":
        fail("the recording does not end with 'end'")
    replayed = os.path.join(work, "replay.jsonl")
    result = subprocess.run([game, "--headless", "--replay", record, "--trace", replayed,
                             "--data-dir", os.path.join(work, "replay-data")],
                            env=game_env(work), capture_output=True, text=True, timeout=WAIT_SECONDS * 3)
    sys.stdout.write(result.stdout + result.stderr)
    if result.returncode != 0:
        fail(f"the replay exited with {result.returncode}")
    with open(os.path.join(work, "live.jsonl"), encoding="utf-8") as f:
        live = f.read().splitlines()
    with open(replayed, encoding="utf-8") as f:
        again = f.read().splitlines()
    if not any('"StairEventData"' in line for line in live):
        fail("the recorded session never climbed, so the replay shows little")
    for number, (a, b) in enumerate(zip(live, again), 1):
        if a != b:
            fail(f"the traces differ at line {number}:\n  live:   {a}\n  replay: {b}")
    if len(live) != len(again):
        fail(f"the live trace has {len(live)} lines, the replay's {len(again)}")
    print(f"ok: the headless replay wrote the live trace's {len(live)} lines exactly")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--case", choices=["minimise", "hide", "replay"], required=True)
    parser.add_argument("--keep", help="keep the run's files in this folder")
    parser.add_argument("--inside-x", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.inside_x:
        return inside_x(args.game, args.inside_x, args.case)

    tool = missing_tool(("openbox",) if args.case == "minimise" else ())
    if tool:
        print(f"skipped: {tool} is not installed (scripts/deps installs it)")
        return SKIPPED

    work = args.keep or tempfile.mkdtemp(prefix="quorvane-lifecycle-")
    os.makedirs(work, exist_ok=True)
    try:
        inner = run_under_xvfb(__file__, [args.game, "--case", args.case, "--inside-x", work],
                               timeout=GAME_SECONDS * 10 + WAIT_SECONDS * 3 + 120)
        log_path = os.path.join(work, "game.log")
        if os.path.exists(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                sys.stdout.write(f.read())
        if inner.returncode != 0:
            fail(f"the windowed run failed (exit {inner.returncode})")
        if args.case in ("minimise", "hide"):
            check_hide(work)
        else:
            check_replay(args.game, work)
        return 0
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
