# Run inside a terminal by the side-by-side benchmark: writes 78-column lines as fast as the
# terminal takes them (at most 200 MB) until a key arrives, then stops, writes the key back
# and asks for the cursor position. The reply comes once the terminal has parsed everything
# before it, the key's echo included. Writes STARTED once the burst is under way, then
# RESULT: when the key arrived and when the echo was parsed (seconds since the epoch), and
# the bytes written before the key.
#
#   python3 key_during_burst.py STARTED RESULT
import os
import select
import sys
import threading
import time

from helper import raw_input, read_reply, write_result

LIMIT = 200_000_000
CHUNK = (b"x" * 78 + b"\n") * 840  # about 64 KiB
KEY_LIMIT_S = 120


def main(started, result):
    fd = os.open("/dev/tty", os.O_RDWR)
    stop = threading.Event()
    written = 0

    def burst():
        nonlocal written
        while not stop.is_set() and written < LIMIT:
            written += os.write(fd, CHUNK)

    writer = threading.Thread(target=burst)
    with raw_input(fd):
        try:
            writer.start()
            write_result(started, {"started": time.time()})
            if not select.select([fd], [], [], KEY_LIMIT_S)[0]:
                raise TimeoutError(f"no key within {KEY_LIMIT_S} s")
            key_at = time.time()
            key = os.read(fd, 16)
            stop.set()
            writer.join()
            before = written
            os.write(fd, b"\r\n[" + key + b"]\x1b[6n")
            read_reply(fd)
            shown_at = time.time()
        finally:
            stop.set()
            if writer.is_alive():
                writer.join()
    return {"key": key_at, "shown": shown_at, "bytes": before}


if __name__ == "__main__":
    try:
        record = main(sys.argv[1], sys.argv[2])
    except Exception as error:  # the benchmark shows it instead of waiting in vain
        record = {"error": f"{type(error).__name__}: {error}"}
    write_result(sys.argv[2], record)
