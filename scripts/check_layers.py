#!/usr/bin/env python3
"""Fails when an #include under src/ points the wrong way between layers.

The layer order is read from the README's layout section, between the
markers "<!-- layers: begin -->" and "<!-- layers: end -->": one numbered
line per layer, lowest first, naming its folders (or files) in backticks.
Folders of different subsystems (src/<subsystem>/...) named on the same line
are peers.

Rules, for every quoted #include of a file under src/:
  - a file may include its own layer and the layers below it, never above;
  - among peers, a file includes only its own folder;
  - a subsystem's windows (a peer folder above the cores) include, of the
    peer cores, only their own subsystem's core;
  - the first line of peers (the cores) and the layers below it include no
    Qt header.
A file belongs to the longest path of the list that contains it; a file
under src/ that belongs to none is an error too. Tests, benchmarks and fuzz
targets are not checked.
Prints every offending include as file:line and exits non-zero on any.
An optional argument names another tree to check (README.md and src/ in
it); the tests of this script check small planted trees that way.
"""
import pathlib
import re
import sys

RADICE = pathlib.Path(__file__).resolve().parent.parent
INIZIO, FINE = "<!-- layers: begin -->", "<!-- layers: end -->"


def leggi_livelli(readme):
    testo = readme.read_text(encoding="utf-8")
    if INIZIO not in testo or FINE not in testo:
        sys.exit(f"{readme}: layer list markers not found")
    blocco = testo.split(INIZIO, 1)[1].split(FINE, 1)[0]
    livelli = []  # (number, [paths]) lowest first
    for riga in blocco.splitlines():
        m = re.match(r"\s*(\d+)\.\s+(.*)", riga)
        if not m:
            continue
        # Only the paths before the dash describe the layer; the text after it is prose.
        testa = re.split(r"\s[—-]\s", m.group(2), maxsplit=1)[0]
        percorsi = [p.rstrip("/") for p in re.findall(r"`([^`]+)`", testa)]
        if percorsi:
            livelli.append(percorsi)
    if not livelli:
        sys.exit(f"{readme}: the layer list is empty")
    return livelli


def livello_di(percorso, voci):
    """(layer index, entry) of the longest entry that contains the path."""
    migliore = None
    for indice, voce in voci:
        if percorso == voce or percorso.startswith(voce + "/"):
            if migliore is None or len(voce) > len(migliore[1]):
                migliore = (indice, voce)
    return migliore


def sottosistema(voce):
    parti = voce.split("/")
    return parti[1] if len(parti) > 1 else voce


def main(radice=RADICE):
    livelli = leggi_livelli(radice / "README.md")
    voci = [(i, p) for i, percorsi in enumerate(livelli) for p in percorsi]
    # Lines of peers: folders of more than one subsystem. The first of them
    # holds the cores; it and everything below it is plain C++.
    pari = {i for i, percorsi in enumerate(livelli) if len({sottosistema(p) for p in percorsi}) > 1}
    indice_nuclei = min(pari) if pari else -1
    errori = []
    sorgenti = sorted(p for p in (radice / "src").rglob("*") if p.suffix in (".h", ".cpp"))
    for file in sorgenti:
        relativo = file.relative_to(radice).as_posix()
        proprio = livello_di(relativo, voci)
        if proprio is None:
            errori.append(f"{relativo}:1: not in any layer of the README's list")
            continue
        for numero, riga in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', riga)
            if not m:
                continue
            if m.group(1) == "<":
                if proprio[0] <= indice_nuclei and re.match(r"Q[A-Za-z]", m.group(2)):
                    errori.append(f"{relativo}:{numero}: {riga.strip()}  (Qt below the shell)")
                continue
            candidati = [file.parent / m.group(2), radice / "src" / m.group(2)]
            bersaglio = next((c.resolve() for c in candidati if c.exists()), None)
            if bersaglio is None:
                continue
            try:
                incluso = bersaglio.relative_to(radice.resolve()).as_posix()
            except ValueError:
                continue
            altro = livello_di(incluso, voci)
            if altro is None:
                continue
            motivo = None
            if altro[0] > proprio[0]:
                motivo = "includes a higher layer"
            elif altro[0] == proprio[0] and sottosistema(altro[1]) != sottosistema(proprio[1]):
                motivo = "includes another subsystem at its own layer"
            elif (altro[0] in pari and proprio[0] in pari and altro[0] < proprio[0]
                  and sottosistema(altro[1]) != sottosistema(proprio[1])):
                motivo = "includes another subsystem's core"
            if motivo:
                errori.append(f"{relativo}:{numero}: {riga.strip()}  ({motivo})")
    for errore in errori:
        print(errore)
    if errori:
        print(f"{len(errori)} include(s) cross a layer the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else RADICE))
