"""Sums up the wrk runs of run.sh: for each kind of run, its rounds' requests a
second (best, median, worst), p50 and p99, and each against the responder's
round taken just before it, as a Markdown table.

Usage: summary.py DIR CEILING KIND...
DIR holds KIND.ROUND.txt, the output of `wrk --latency`; CEILING is the kind
that the others are compared with.
"""
import pathlib
import re
import statistics
import sys

UNITS = {"us": 0.001, "ms": 1.0, "s": 1000.0}


def read(path: pathlib.Path) -> dict:
    text = path.read_text()
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
    latency = {}
    for percent in ("50", "99"):
        value, unit = re.search(rf"^\s+{percent}%\s+([\d.]+)(us|ms|s)$", text, re.M).groups()
        latency[percent] = float(value) * UNITS[unit]
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", text)
    return {"rate": rate, "p50": latency["50"], "p99": latency["99"],
            "errors": int(errors.group(1)) if errors else 0}


def spread(values: list, form: str) -> str:
    low, high = min(values), max(values)
    return form.format(low) if low == high else f"{form.format(low)} to {form.format(high)}"


def main() -> None:
    folder, ceiling, kinds = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    rounds = {kind: {int(p.stem.rsplit(".", 1)[1]): read(p) for p in folder.glob(f"{kind}.*.txt")}
              for kind in [ceiling] + kinds}
    print("| Run | Requests/s: best / median / worst | p50 | p99 | against the responder: best, rounds |")
    print("|---|---|---|---|---|")
    best_ceiling = max(r["rate"] for r in rounds[ceiling].values())
    for kind in [ceiling] + kinds:
        runs = rounds[kind]
        rates = [r["rate"] for r in runs.values()]
        ratio = ""
        if kind != ceiling:
            each = [runs[n]["rate"] / rounds[ceiling][n]["rate"] for n in runs if n in rounds[ceiling]]
            ratio = f"{max(rates) / best_ceiling:.2f}x, {spread(each, '{:.2f}x')}"
        errors = sum(r["errors"] for r in runs.values())
        note = f" ({errors} not 2xx)" if errors else ""
        print(f"| {kind}{note} | {max(rates):,.0f} / {statistics.median(rates):,.0f} / "
              f"{min(rates):,.0f} | {spread([r['p50'] for r in runs.values()], '{:.2f}')} ms | "
              f"{spread([r['p99'] for r in runs.values()], '{:.2f}')} ms | {ratio} |")
    bounds(folder, ceiling, kinds, rounds)


def bounds(folder: pathlib.Path, ceiling: str, kinds: list, rounds: dict) -> None:
    """Each round's addscore.php p99 against three times that round's median
    sync (sync.ROUND.txt: median and p99 in ms) plus the responder's p99."""
    durable = [kind for kind in kinds if kind.startswith("addscore")]
    syncs = {int(p.stem.rsplit(".", 1)[1]): p for p in folder.glob("sync.*.txt")}
    if not durable or not syncs:
        return
    print()
    print("| Round | Load average | Sync median / p99 | Responder p99 | Bound | " +
          " | ".join(f"{kind} p99" for kind in durable) + " |")
    print("|---|---|---|---|---|" + "---|" * len(durable))
    for n in sorted(syncs):
        median, p99 = (float(v) for v in syncs[n].read_text().split())
        load = (folder / f"load.{n}.txt").read_text().strip()
        responder = rounds[ceiling][n]["p99"]
        bound = 3 * median + responder
        cells = []
        for kind in durable:
            value = rounds[kind][n]["p99"]
            cells.append(f"{value:.2f} ms{'' if value <= bound else ' (over)'}")
        print(f"| {n} | {load} | {median:.2f} / {p99:.2f} ms | {responder:.2f} ms | "
              f"{bound:.2f} ms | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
