#!/usr/bin/env python3
"""Fails when a library of the program keeps a timer outside the windows' clock.

    check_timers.py [build folder (default build/debug)] [nm (default nm)]

Every timer of the shell and of the windows is a Temporizzatore of the
windows' clock (src/main/orologio_finestre.h), so that the tests move its
time. A QTimer, a QBasicTimer, a QObject timer (startTimer), a QChronoTimer,
a QTimeLine, one of Qt's animations (QPropertyAnimation, QVariantAnimation,
their groups and pauses...) or a QMovie made anywhere else would run on real
time in the tests. Read from what the compiler made, whatever the spelling in
the source: every library of the program that the build lists (strati.txt),
and any object of them that uses one of these is printed, with what it uses.
The clock itself is the one object allowed; it must be seen using its own
real-time timer, or the script has read nothing. Exits non-zero on any.
"""
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402  (the build's list of libraries)

# Any mention of one of these classes in a symbol an object needs from Qt.
TIMER = re.compile(r"\b(?:QTimer|QBasicTimer|QChronoTimer|QTimeLine|QMovie|Q\w*Animation(?:Group)?)\b"
                   r"|\bQObject::(?:startTimer|killTimer)\(")
OROLOGIO = "orologio_finestre.cpp.o"


def usi(nm, archivi):
    """(archive, object, symbol) of every timer symbol the archives' objects leave undefined."""
    uscita = subprocess.run([nm, "--undefined-only", "--print-file-name", "-C", *archivi], check=True,
                            capture_output=True, text=True).stdout
    for riga in uscita.splitlines():
        # archive:object:   U symbol
        archivio = next((a for a in archivi if riga.startswith(a + ":")), None)
        if archivio is None:
            continue
        oggetto, _, resto = riga[len(archivio) + 1:].partition(":")
        parti = resto.split(None, 1)
        if len(parti) == 2 and parti[0] == "U" and TIMER.search(parti[1]):
            yield pathlib.Path(archivio).name, oggetto, parti[1]


def main(cartella_build=check_layers.RADICE / "build" / "debug", nm="nm"):
    _, librerie = check_layers.leggi_strati(cartella_build)
    archivi = [file for _, file, _, _ in librerie.values()]
    trovati = sorted(set(usi(nm, archivi)))
    fuori = [t for t in trovati if t[1] != OROLOGIO]
    for archivio, oggetto, simbolo in fuori:
        print(f"{archivio}({oggetto}): a timer outside the windows' clock: {simbolo}")
    if len(fuori) == len(trovati):
        print(f"{OROLOGIO} not seen using its real-time timer: nothing was read")
        return 1
    return 1 if fuori else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
