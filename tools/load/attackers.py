#!/usr/bin/env python3
"""Hostile clients for the quiz server's load figures, on loopback only.

    attackers.py PORT hold SLOW IDLE SECONDS
        SLOW connections that send a request head one byte every two seconds
        and IDLE ones that send nothing, each reopened when the server closes
        it, for SECONDS. Prints "held" once all are open, then a summary.
    attackers.py PORT flood COUNT
        COUNT connections that each send a request line and then header bytes
        without end, as fast as the server reads them; prints the status each
        one was answered with (or "closed").

    attackers.py PORT noread COUNT ADDRESSES PATH SECONDS
        COUNT connections from ADDRESSES addresses, each with a receive
        buffer of 4 kB, that ask for PATH and never read the reply, held for
        SECONDS. Prints "held" once
        all have sent their request.
    attackers.py PORT keepalive COUNT ADDRESSES SECONDS
        COUNT connections from ADDRESSES addresses that each ask for the
        board once, read the reply and then send nothing, each reopened when
        the server closes it, for SECONDS. Prints "held" once all are open.

Connections come from 127.0.1.1 to 127.0.1.250 in turn (the first ADDRESSES
of them where a mode takes that), so they look like many clients and no
per-address limit is what stops them.
"""
import selectors
import socket
import sys
import time

HEAD = b"GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: load\r\nX-Slow: "


def source(i):
    return ("127.0.1.%d" % (i % 250 + 1), 0)


def connect(port, i):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(source(i))
    s.connect(("127.0.0.1", port))
    s.setblocking(False)
    return s


def hold(port, slow, idle, seconds):
    sel = selectors.DefaultSelector()
    conns = {}
    reopened = 0

    def open_one(i):
        s = connect(port, i)
        conns[i] = (s, i < slow)
        sel.register(s, selectors.EVENT_READ, i)
        if i < slow:
            s.send(HEAD[:1])

    for i in range(slow + idle):
        open_one(i)
    print("held", len(conns), flush=True)
    end = time.monotonic() + seconds
    next_drip = time.monotonic() + 2
    while time.monotonic() < end:
        for key, _ in sel.select(timeout=0.2):
            i = key.data
            s, _ = conns.pop(i)
            sel.unregister(s)
            s.close()
            reopened += 1
            try:
                open_one(i)
            except OSError:
                print("server gone", flush=True)
                return
        if time.monotonic() >= next_drip:
            next_drip += 2
            for s, is_slow in conns.values():
                if is_slow:
                    try:
                        s.send(b"a")
                    except OSError:
                        pass
    print("open at the end", len(conns), "reopened", reopened, flush=True)


def flood(port, count):
    sel = selectors.DefaultSelector()
    line = b"X-Flood: " + b"f" * 1000 + b"\r\n"
    answers = {}
    for i in range(count):
        s = connect(port, i)
        s.send(HEAD + b"1\r\n")
        sel.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE, i)
    deadline = time.monotonic() + 60
    while sel.get_map() and time.monotonic() < deadline:
        for key, events in sel.select(timeout=0.5):
            s = key.fileobj
            done = False
            if events & selectors.EVENT_READ:
                try:
                    data = s.recv(4096)
                    answers[key.data] = data.split(b" ")[1].decode() if data else "closed"
                except OSError:
                    answers.setdefault(key.data, "closed")
                done = True
            elif events & selectors.EVENT_WRITE:
                try:
                    s.send(line)
                except OSError:
                    answers.setdefault(key.data, "closed")
                    done = True
            if done:
                sel.unregister(s)
                s.close()
    tally = {}
    for status in answers.values():
        tally[status] = tally.get(status, 0) + 1
    print("answers", " ".join("%s:%d" % kv for kv in sorted(tally.items())),
          "unanswered", count - len(answers), flush=True)


def no_read(port, count, addresses, path, seconds):
    """COUNT connections that ask for PATH and never read; held, not reopened
    (reading to see a close would be reading)."""
    request = ("GET %s HTTP/1.1\r\nHost: load\r\n\r\n" % path).encode()
    conns = []
    for i in range(count):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.bind(("127.0.1.%d" % (i % addresses + 1), 0))
        s.connect(("127.0.0.1", port))
        s.sendall(request)
        conns.append(s)
    print("held", len(conns), flush=True)
    time.sleep(seconds)
    for s in conns:
        s.close()


def keep_alive(port, count, addresses, seconds):
    """COUNT connections that ask for the board once, read the reply and send
    nothing more; those the server closes are reopened."""
    request = b"GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: load\r\n\r\n"
    sel = selectors.DefaultSelector()
    conns = {}
    reopened = 0

    def open_one(i):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind(("127.0.1.%d" % (i % addresses + 1), 0))
        s.connect(("127.0.0.1", port))
        s.sendall(request)
        s.setblocking(False)
        conns[i] = s
        sel.register(s, selectors.EVENT_READ, i)

    for i in range(count):
        open_one(i)
    print("held", len(conns), flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for key, _ in sel.select(timeout=0.2):
            i = key.data
            s = conns[i]
            try:
                data = s.recv(65536)
            except OSError:
                data = b""
            if data:
                continue
            sel.unregister(s)
            s.close()
            reopened += 1
            try:
                open_one(i)
            except OSError:
                print("server gone", flush=True)
                return
    print("open at the end", len(conns), "reopened", reopened, flush=True)


def main():
    port = int(sys.argv[1])
    if sys.argv[2] == "hold":
        hold(port, int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]))
    elif sys.argv[2] == "noread":
        no_read(port, int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], float(sys.argv[6]))
    elif sys.argv[2] == "keepalive":
        keep_alive(port, int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]))
    else:
        flood(port, int(sys.argv[3]))


if __name__ == "__main__":
    main()
