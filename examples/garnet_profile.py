#!/usr/bin/env python3
"""Activities of the garnet end-members along the example traverse, core to rim.

Reads examples/garnet_traverse.txt, evaluates it with the dovrel module and plots the
almandine, pyrope, grossular and spessartine activities (a*gamma) with their standard
deviations, saving docs/garnet_profile.png. Run from the repository after building:

    PYTHONPATH=build/python python3 examples/garnet_profile.py
"""

import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

import dovrel  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
END_MEMBERS = [("alm", "almandine"), ("py", "pyrope"), ("gr", "grossular"),
               ("spss", "spessartine")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--input", type=pathlib.Path, default=HERE / "garnet_traverse.txt")
    parser.add_argument("--output", type=pathlib.Path,
                        default=HERE.parent / "docs" / "garnet_profile.png")
    parser.add_argument("-P", type=float, default=6, help="pressure, kbar (default 6)")
    parser.add_argument("-T", type=float, default=550, help="temperature, degC (default 550)")
    parser.add_argument("--model-set", type=int, default=62, choices=(62, 2))
    args = parser.parse_args()

    analyses = dovrel.read_analyses(args.input)
    formula, activities = dovrel.evaluate_table(analyses, P=args.P, T=args.T,
                                                model_set=args.model_set)
    skipped = formula[formula["status"] != "ok"]
    if len(skipped):
        print("skipped:", ", ".join(skipped["sample"]))
    # Only what the report prints numbers for; the others are dashes there.
    reported = activities[activities["reported"]]
    position = {name: i + 1 for i, name in enumerate(analyses["sample"])}

    figure, axes = plt.subplots(2, 2, figsize=(9, 6.5), sharex=True, constrained_layout=True)
    for ax, (code, name) in zip(axes.flat, END_MEMBERS):
        rows = reported[reported["endmember"] == code]
        ax.errorbar(rows["sample"].map(position), rows["activity"], yerr=rows["sd"],
                    fmt="o-", capsize=3, markersize=4)
        ax.set_title(f"{name} ({code})")
        ax.set_ylabel("activity a·γ")
        ax.grid(alpha=0.3)
    for ax in axes[1]:
        ax.set_xticks(list(position.values()))
        ax.set_xlabel("analysis, core (1) to rim")
    figure.suptitle(f"Garnet traverse, {formula['program'][0]} at {args.P:g} kbar and "
                    f"{args.T:g} °C (error bars: 1 sd)")
    args.output.parent.mkdir(parents=True, exist_ok=True)
    figure.savefig(args.output, dpi=110)
    print(args.output)


if __name__ == "__main__":
    main()
