#!/usr/bin/env python3
# The program a key's echo is timed with: in raw mode, it draws a block of the first colour
# of its palette (256-colour indices) and redraws the whole block in the next colour at
# every key it reads, until the palette is used up; one more key ends it. screen_probe keys
# reads the screen.
#   python3 echo_blocks.py C0,C1,...,CN
import os
import sys
import termios
import tty

ROWS, COLS, TOP, LEFT = 10, 40, 3, 5


def block(colour):
    rows = ''.join(f'\x1b[{TOP + r};{LEFT}H' + ' ' * COLS for r in range(ROWS))
    return f'\x1b[48;5;{colour}m{rows}\x1b[0m'.encode()


def main():
    palette = [int(c) for c in sys.argv[1].split(',')]
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        os.write(1, b'\x1b[?25l\x1b[2J' + block(palette[0]))
        for colour in palette[1:]:
            if not os.read(fd, 64):
                break
            os.write(1, block(colour))
        os.read(fd, 64)  # the last block stays until one more key, which the probe sends at the end
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)
        os.write(1, b'\x1b[?25h\x1b[2J\x1b[H')


main()
