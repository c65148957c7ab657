"""Prints signed addscore.php targets, one a line, for the load test.

Usage: make_score_paths.py SIGNING_KEY_FILE COUNT
"""
import hashlib
import re
import sys
import urllib.parse


def main() -> None:
    key = open(sys.argv[1], encoding="ascii").read().strip()
    count = int(sys.argv[2])
    for i in range(count):
        name = f"Oyuncu {i} \u015f"
        score = str((i * 37) % 3526)
        digest = hashlib.md5((name + score + key).encode("utf-8")).hexdigest()
        escaped = urllib.parse.quote_plus(name.encode("utf-8"), safe="()*-._~")
        escaped = re.sub(r"%[0-9A-F]{2}", lambda m: m.group(0).lower(), escaped)
        print(f"/dorvak/addscore.php?app=velora&name={escaped}&score={score}&hash={digest}")


if __name__ == "__main__":
    main()
