#!/usr/bin/env python3
"""dovrel.evaluate_table against the command line on one large analysis file.

Writes COUNT analyses with the build's dovrel_mixed_analyses, then runs, each in a process of
its own and taking turns, dovrel62 --csv on the file (the same two tables, and the classic
outputs) and evaluate_table on the DataFrame that dovrel.read_analyses makes of it. Reports
for each the fastest of the runs: its wall-clock time, processor time and peak resident
memory, for the command line that of its whole process, for evaluate_table that of the call
(the process's peak during the call, and how far that is above the memory before it), beside
the memory pandas counts in the two tables returned. Other work on the machine slows both;
the load average is printed first.

    /usr/bin/python3 bench/evaluate_table_benchmark.py [--build build] [--analyses 100000]
                                                       [--runs 3]
"""

import argparse
import json
import os
import pathlib
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def status_mb(field):
    """A field of /proc/self/status (VmRSS, VmHWM) in MB."""
    for line in pathlib.Path("/proc/self/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024
    raise RuntimeError(f"no {field} in /proc/self/status")


def cpu_seconds(usage):
    return usage.ru_utime + usage.ru_stime


def measure_call(path, model_set):
    """In the child: evaluate_table on the file's analyses; prints the figures as JSON."""
    import dovrel  # noqa: PLC0415 (found through the PYTHONPATH the parent sets)

    analyses = dovrel.read_analyses(path)
    before = status_mb("VmRSS")
    # Resets the peak to the present, so that VmHWM afterwards is the call's own peak.
    pathlib.Path("/proc/self/clear_refs").write_text("5")
    start, cpu_start = time.perf_counter(), cpu_seconds(resource.getrusage(resource.RUSAGE_SELF))
    formula, activities = dovrel.evaluate_table(analyses, model_set=model_set)
    seconds = time.perf_counter() - start
    cpu = cpu_seconds(resource.getrusage(resource.RUSAGE_SELF)) - cpu_start
    tables = sum(t.memory_usage(deep=True).sum() for t in (formula, activities)) / 2**20
    print(json.dumps({"seconds": seconds, "cpu": cpu, "peak_mb": status_mb("VmHWM"),
                      "before_mb": before, "tables_mb": tables,
                      "rows": [len(formula), len(activities)]}))


def run_child(command, env=None):
    """Runs a command to its end; its wall-clock and processor seconds, peak memory (MB) and
    standard output."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             stdin=subprocess.DEVNULL, env=env, text=True)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{command[0]} failed")
    return {"seconds": seconds, "cpu": cpu_seconds(usage), "peak_mb": usage.ru_maxrss / 1024,
            "output": output}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build")
    parser.add_argument("--analyses", type=int, default=100_000)
    parser.add_argument("--model-set", type=int, default=62, choices=(62, 2))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--measure", type=pathlib.Path, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.measure:
        measure_call(args.measure, args.model_set)
        return

    build = args.build.resolve()
    program = build / f"dovrel{args.model_set}"
    env = dict(os.environ, PYTHONPATH=str(build / "python"))
    print(f"{args.analyses} analyses, model set {args.model_set}, {os.cpu_count()} cores, "
          f"load average {os.getloadavg()[0]:.1f}")
    work = pathlib.Path(tempfile.mkdtemp(prefix="dovrel-bench-"))
    try:
        path = work / "mixed.txt"
        with open(path, "wb") as out:
            subprocess.run([build / "dovrel_mixed_analyses", str(args.analyses)], stdout=out,
                           check=True)
        cli_runs, calls = [], []
        for _ in range(args.runs):
            cli_runs.append(run_child([program, "--csv", path]))
            child = run_child([sys.executable, __file__, "--measure", path,
                               "--model-set", str(args.model_set)], env)
            calls.append(json.loads(child["output"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    cli = min(cli_runs, key=lambda run: run["seconds"])
    call = min(calls, key=lambda run: run["seconds"])
    print(f"command line ({program.name} --csv): {cli['seconds']:6.2f} s "
          f"({cli['cpu']:.2f} s of processor time), peak {cli['peak_mb']:.0f} MB")
    print(f"evaluate_table:              {call['seconds']:6.2f} s "
          f"({call['cpu']:.2f} s of processor time), peak {call['peak_mb']:.0f} MB "
          f"({call['peak_mb'] - call['before_mb']:.0f} MB above the "
          f"{call['before_mb']:.0f} MB before the call)")
    print(f"the tables returned: {call['rows'][0]} + {call['rows'][1]} rows, "
          f"{call['tables_mb']:.0f} MB as pandas counts them")
    print(f"evaluate_table / command line: {call['seconds'] / cli['seconds']:.2f}")


if __name__ == "__main__":
    main()
