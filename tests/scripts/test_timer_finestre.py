#!/usr/bin/env python3
"""Fails when a Qt library of the program keeps a timer outside the windows' clock.

    test_timer_finestre.py <nm> <library.a>...

Every timer of the shell and of the windows is a Temporizzatore of the
windows' clock (src/main/orologio_finestre.h), so that the tests move its
time. A QTimer, a QBasicTimer, a QObject timer (startTimer), a QChronoTimer
or a QTimeLine made anywhere else would run on real time in the tests. Read
from what the compiler made, whatever the spelling in the source: any object
of the libraries that uses one of them is printed, with what it uses, and
the script exits non-zero. The clock itself is the one object allowed; it
must be seen using its own real-time timer, or the script has read nothing.
"""
import pathlib
import re
import subprocess
import sys

TIMER = re.compile(r"\b(?:QTimer|QBasicTimer|QChronoTimer|QTimeLine)::|\bQObject::(?:startTimer|killTimer)\(")
OROLOGIO = "orologio_finestre.cpp.o"


def usi(nm, archivio):
    """(object, symbol) of every timer symbol the archive's objects leave undefined."""
    uscita = subprocess.run([nm, "--undefined-only", "-C", archivio], check=True, capture_output=True,
                            text=True).stdout
    oggetto = ""
    for riga in uscita.splitlines():
        if riga.endswith(":") and not riga.startswith(" "):
            oggetto = riga[:-1]
            continue
        parti = riga.split(None, 1)
        if len(parti) == 2 and TIMER.search(parti[1]):
            yield oggetto, parti[1]


def main(argomenti):
    if len(argomenti) < 2:
        sys.exit(__doc__.split("\n\n")[1])
    nm, archivi = argomenti[0], argomenti[1:]
    trovati = sorted({(pathlib.Path(a).name, o, s) for a in archivi for o, s in usi(nm, a)})
    fuori = [t for t in trovati if t[1] != OROLOGIO]
    for archivio, oggetto, simbolo in fuori:
        print(f"{archivio}({oggetto}): a timer outside the windows' clock: {simbolo}")
    if len(fuori) == len(trovati):
        print(f"{OROLOGIO} not seen using its real-time timer: nothing was read")
        return 1
    return 1 if fuori else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
