# Run inside a terminal by the side-by-side benchmark: times `cat FILE` until the terminal
# answers a cursor-position request sent after the data, so everything before it has been
# parsed. Writes one JSON line to RESULT: bytes, nanoseconds, and the terminal's size.
#
#   python3 helper.py FILE RESULT
import contextlib
import json
import os
import select
import subprocess
import sys
import termios
import time

REPLY_LIMIT_S = 600


def read_reply(fd):
    """Reads the answer to ESC [ 6 n (ESC [ row ; col R) from the terminal."""
    reply = b""
    end = time.monotonic() + REPLY_LIMIT_S
    while not reply.endswith(b"R"):
        rest = end - time.monotonic()
        if rest <= 0 or not select.select([fd], [], [], rest)[0]:
            raise TimeoutError(f"no cursor-position reply within {REPLY_LIMIT_S} s")
        reply += os.read(fd, 64)
    return reply


@contextlib.contextmanager
def raw_input(fd):
    """Input raw (no echo, no line buffering) so replies and keys arrive at once and stay off
    the screen; output processing stays on, so lines still start at column 0."""
    saved = termios.tcgetattr(fd)
    raw = termios.tcgetattr(fd)
    raw[3] &= ~(termios.ICANON | termios.ECHO)
    raw[6][termios.VMIN] = 1
    raw[6][termios.VTIME] = 0
    termios.tcsetattr(fd, termios.TCSANOW, raw)
    try:
        yield
    finally:
        termios.tcsetattr(fd, termios.TCSANOW, saved)


def main(data, result):
    fd = os.open("/dev/tty", os.O_RDWR)
    with raw_input(fd):
        cols, rows = os.get_terminal_size(fd)
        start = time.monotonic_ns()
        subprocess.run(["cat", data], check=True)
        os.write(fd, b"\x1b[6n")
        read_reply(fd)
        ns = time.monotonic_ns() - start
    return {"bytes": os.path.getsize(data), "ns": ns, "cols": cols, "rows": rows}


def write_result(result, record):
    # Written whole and then renamed, so the waiting benchmark never reads half a line.
    with open(result + ".part", "w") as out:
        out.write(json.dumps(record) + "\n")
    os.rename(result + ".part", result)


if __name__ == "__main__":
    try:
        record = main(sys.argv[1], sys.argv[2])
    except Exception as error:  # the benchmark shows it instead of waiting in vain
        record = {"error": f"{type(error).__name__}: {error}"}
    write_result(sys.argv[2], record)
