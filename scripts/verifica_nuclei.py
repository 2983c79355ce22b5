#!/usr/bin/env python3
"""Fails when a library uses a symbol that one of the given cores defines.

    verifica_nuclei.py <nm> <library.a> <core.a>...

A subsystem's window library links its own core; the other subsystems'
cores reach its link through the shell, so the linker alone would let a call
into them through. Run by the build after the library's link check: every
symbol the library's objects leave undefined is looked up among the strong
definitions (code and data, not the weak copies of inline functions and
templates) of the cores it may not use; any found is printed, demangled, with
the object that uses it, and the script exits non-zero.
"""
import pathlib
import re
import shutil
import subprocess
import sys

MEMBRO = re.compile(r"^(?:.*\[(?P<membro>[^\]]+)\]|(?P<file>[^ ]+)):$")


def simboli(nm, archivio, argomenti):
    """(member, symbol, type) of every symbol nm lists for the archive."""
    uscita = subprocess.run([nm, *argomenti, "--format=posix", archivio], check=True,
                            capture_output=True, text=True).stdout
    membro = ""
    for riga in uscita.splitlines():
        m = MEMBRO.match(riga)
        if m:
            membro = m.group("membro") or m.group("file")
            continue
        parti = riga.split()
        if len(parti) >= 2:
            yield membro, parti[0], parti[1]


def leggibile(nomi):
    filtro = shutil.which("c++filt")
    if not filtro or not nomi:
        return nomi
    uscita = subprocess.run([filtro], input="\n".join(nomi), capture_output=True, text=True).stdout
    righe = uscita.splitlines()
    return righe if len(righe) == len(nomi) else nomi


def main(argomenti):
    if len(argomenti) < 3:
        sys.exit(__doc__.split("\n\n")[1])
    nm, libreria, nuclei = argomenti[0], argomenti[1], argomenti[2:]
    definiti = {}
    for nucleo in nuclei:
        for _, simbolo, tipo in simboli(nm, nucleo, ["--defined-only"]):
            if tipo in ("T", "D", "B", "R"):
                definiti.setdefault(simbolo, pathlib.Path(nucleo).name)
    usi = sorted({(membro, simbolo) for membro, simbolo, tipo in simboli(nm, libreria, ["--undefined-only"])
                  if simbolo in definiti})
    if not usi:
        return 0
    nomi = leggibile([s for _, s in usi])
    for (membro, simbolo), nome in zip(usi, nomi):
        print(f"{pathlib.Path(libreria).name}({membro}) uses {nome} of {definiti[simbolo]}")
    print(f"{pathlib.Path(libreria).name}: {len(usi)} use(s) of a core this layer may not call", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
