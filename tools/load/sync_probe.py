"""The disk's own time to make a small write durable: COUNT writes of 4 KiB,
each followed by fsync, to a file in DIR (the server's data folder, so the
same disk and file system), and their median and 99th percentile in
milliseconds. A durable commit cannot take less, so this is what a round's
addscore.php latency is held against.

Usage: sync_probe.py DIR COUNT
"""
import os
import statistics
import sys
import tempfile
import time


def main() -> None:
    folder, count = sys.argv[1], int(sys.argv[2])
    block = os.urandom(4096)
    times = []
    with tempfile.NamedTemporaryFile(dir=folder, prefix="sync-probe-") as probe:
        for _ in range(count):
            start = time.perf_counter()
            os.write(probe.fileno(), block)
            os.fsync(probe.fileno())
            times.append((time.perf_counter() - start) * 1000)
    times.sort()
    print(f"{statistics.median(times):.3f} {times[int(len(times) * 0.99) - 1]:.3f}")


if __name__ == "__main__":
    main()
