#!/usr/bin/env python3
"""Fails when a layer of src/ includes or links one it may not.

    check_layers.py [build folder]        (default: build/debug)

The build runs it once every library is compiled (cmake/strati.cmake), so
the check is on what the compiler really read, however an include was
spelled (quotes, angle brackets, "../", a macro) and whatever file it pulled
in, and on each library's link line.

The layer order is read from the README's layout section, between the
markers "<!-- layers: begin -->" and "<!-- layers: end -->": one numbered
line per layer, lowest first, naming its folders in backticks. Folders of
different subsystems (src/<subsystem>/...) named on the same line are peers.

From the build folder it reads strati.txt, written by CMake: the source tree
and, for each library, its folder, the libraries it links and its objects
(those of its sources, of its program if it has one, and one that includes
every header of its folder). For each object, the files the compiler read to
make it come from Ninja's dependency log (.ninja_deps), else from the
compiler's dependency file beside the object (<object>.d).

Rules, for every file under src/ that an object of a library read, and for
every library a library links:
  - a layer uses its own layer and the layers below it, never one above;
  - among peers, a folder uses only its own;
  - of the cores (the first line of peers), the layers above them, up to the
    last line of peers, use only their own subsystem's: a subsystem's windows
    their own core, the shell none; only the layers above the last line of
    peers (start-up) use every core;
  - the cores and the layers below them read no Qt header and link no Qt.
A folder belongs to the longest path of the list that contains it; a file
read from src/ that belongs to none is an error too, and so is a library
whose folder belongs to none.

An offending include is printed where it is written (file:line: the line),
looked up in the files the object read; one that cannot be found there (an
include through a macro) is printed as the object's source and the file it
read. Exits non-zero on any.
"""
import os
import pathlib
import re
import struct
import sys

RADICE = pathlib.Path(__file__).resolve().parent.parent
INIZIO, FINE = "<!-- layers: begin -->", "<!-- layers: end -->"
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
CARTELLA_QT = re.compile(r"Qt[A-Z]\w*|qt[56]")
LIBRERIA_QT = re.compile(r"Qt\w*::")
QT = "Qt below the shell"


def spiega(verbo, motivo):
    """The reason as printed: what the file or library does, then what it may not use."""
    return motivo if motivo == QT else f"{verbo} {motivo}"


def leggi_livelli(readme):
    testo = readme.read_text(encoding="utf-8")
    if INIZIO not in testo or FINE not in testo:
        sys.exit(f"{readme}: layer list markers not found")
    blocco = testo.split(INIZIO, 1)[1].split(FINE, 1)[0]
    livelli = []  # [paths] lowest first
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


def sottosistema(voce):
    parti = voce.split("/")
    return parti[1] if len(parti) > 1 else voce


class Strati:
    """The README's layers and what one may use of another."""

    def __init__(self, livelli):
        self.voci = [(i, p) for i, percorsi in enumerate(livelli) for p in percorsi]
        # Lines of peers: folders of more than one subsystem. The first of
        # them holds the cores; it and everything below it is plain C++.
        self.pari = {i for i, percorsi in enumerate(livelli) if len({sottosistema(p) for p in percorsi}) > 1}
        self.nuclei = min(self.pari, default=-1)
        self.ultimi_pari = max(self.pari, default=-1)

    def di(self, percorso):
        """(layer index, entry) of the longest entry that contains the path, or None."""
        migliore = None
        for indice, voce in self.voci:
            if percorso == voce or percorso.startswith(voce + "/"):
                if migliore is None or len(voce) > len(migliore[1]):
                    migliore = (indice, voce)
        return migliore

    def motivo(self, proprio, altro):
        """Why a folder may not use another (None: it may)."""
        if altro[0] > proprio[0]:
            return "a higher layer"
        if sottosistema(altro[1]) == sottosistema(proprio[1]):
            return None
        if altro[0] == proprio[0]:
            return "another subsystem at its own layer"
        if altro[0] in self.pari and proprio[0] <= self.ultimi_pari:
            return "a core not its own"
        return None

    def semplice(self, proprio):
        """Whether the layer is plain C++ (the cores and below)."""
        return proprio[0] <= self.nuclei


def leggi_log_ninja(percorso):
    """{output: (mtime, [inputs])} of Ninja's dependency log, the last record of each output."""
    dati = percorso.read_bytes()
    if not dati.startswith(b"# ninjadeps\n") or len(dati) < 16:
        sys.exit(f"{percorso}: not a Ninja dependency log")
    versione = struct.unpack_from("<i", dati, 12)[0]
    if versione not in (3, 4):
        sys.exit(f"{percorso}: Ninja dependency log version {versione} is not known")
    testa = 12 if versione == 4 else 8
    nomi, record, pos = [], {}, 16
    while pos + 4 <= len(dati):
        campo = struct.unpack_from("<I", dati, pos)[0]
        pos += 4
        grandezza = campo & 0x7FFFFFFF
        if pos + grandezza > len(dati):
            break  # a record cut short by an interrupted build
        if campo & 0x80000000:
            if versione == 4:
                uscita, basso, alto = struct.unpack_from("<iII", dati, pos)
                mtime = basso | alto << 32
            else:
                uscita, mtime = struct.unpack_from("<iI", dati, pos)
            record[uscita] = (mtime, struct.unpack_from(f"<{(grandezza - testa) // 4}i", dati, pos + testa))
        else:
            nomi.append(os.fsdecode(dati[pos:pos + grandezza - 4].rstrip(b"\0")))
        pos += grandezza
    return {nomi[u]: (m, [nomi[i] for i in ingressi]) for u, (m, ingressi) in record.items()}


def leggi_file_dipendenze(percorso):
    """The prerequisites of the first rule of a make-style dependency file."""
    testo = percorso.read_text(encoding="utf-8", errors="surrogateescape").replace("\\\n", " ")
    regola = testo.split("\n", 1)[0]
    _, _, prerequisiti = regola.partition(": ")
    return [p.replace("\\ ", " ") for p in re.split(r"(?<!\\)\s+", prerequisiti.strip()) if p]


class Controllo:
    def __init__(self, cartella_build):
        self.build = pathlib.Path(cartella_build).resolve()
        elenco = self.build / "strati.txt"
        if not elenco.exists():
            sys.exit(f"{elenco} not found: configure and build first (cmake --preset debug, "
                     "cmake --build --preset debug)")
        self.librerie = {}  # name: (folder, [links], [objects])
        self.radice = None
        for riga in elenco.read_text(encoding="utf-8").splitlines():
            campi = riga.split("\t")
            if campi[0] == "radice":
                self.radice = pathlib.Path(campi[1]).resolve()
            elif campi[0] == "libreria":
                _, nome, cartella, collega, oggetti = campi
                self.librerie[nome] = (cartella, [c for c in collega.split(";") if c],
                                       [o for o in oggetti.split(";") if o])
        self.sorgenti = self.radice / "src"
        self.strati = Strati(leggi_livelli(self.radice / "README.md"))
        log = self.build / ".ninja_deps"
        self.log = leggi_log_ninja(log) if log.exists() else {}
        self.assoluti = {}
        self.include = {}
        self.motivi = {}
        self.errori = set()

    def assoluto(self, nome):
        percorso = self.assoluti.get(nome)
        if percorso is None:
            percorso = self.assoluti[nome] = os.path.normpath(os.path.join(self.build, nome))
        return percorso

    def relativo(self, percorso):
        try:
            return pathlib.Path(percorso).relative_to(self.radice).as_posix()
        except ValueError:
            return percorso

    def letti(self, oggetto):
        """The files the compiler read to make the object, its source first."""
        chiave = os.path.relpath(oggetto, self.build)
        if chiave in self.log or oggetto in self.log:
            mtime, letti = self.log.get(chiave) or self.log[oggetto]
            if os.path.exists(oggetto) and os.stat(oggetto).st_mtime_ns > mtime:
                self.errori.add(f"{self.relativo(oggetto)}: its dependency record is older than it: build again")
            return [self.assoluto(n) for n in letti]
        depfile = pathlib.Path(oggetto + ".d")
        if depfile.exists():
            return [self.assoluto(n) for n in leggi_file_dipendenze(depfile)]
        self.errori.add(f"{self.relativo(oggetto)}: no record of what the compiler read for it "
                        "(build with Ninja, or keep the compiler's .d files)")
        return []

    def inclusioni(self, file):
        """(line number, line, included name) of every #include of a file."""
        if file not in self.include:
            righe = []
            try:
                testo = pathlib.Path(file).read_text(encoding="utf-8", errors="replace")
            except OSError:
                testo = ""
            for numero, riga in enumerate(testo.splitlines(), 1):
                m = INCLUDE.match(riga)
                if m:
                    righe.append((numero, riga.strip(), m.group(2)))
            self.include[file] = righe
        return self.include[file]

    def include_questo(self, file, nome, bersaglio):
        """Whether `#include nome` in the file reads the target: found beside the file or
        in src/; outside src/ (Qt), a target whose path ends with the name."""
        candidati = (os.path.join(os.path.dirname(file), nome), os.path.join(self.sorgenti, nome))
        if any(os.path.normpath(c) == bersaglio for c in candidati):
            return True
        return self.strato_di_file(bersaglio) is None and bersaglio.endswith("/" + os.path.normpath(nome))

    def strato_di_file(self, percorso):
        """(layer index, entry) of a file under src/; None elsewhere or in no layer."""
        if not percorso.startswith(str(self.sorgenti) + os.sep):
            return None
        return self.strati.di(self.relativo(percorso))

    def segnala(self, proprio, letti, bersaglio, motivo):
        """Where the object's files include the target: the line of a file whose own layer
        may not, else of a file the object may read, else the object's source. Nothing
        when only files the object may not read include it: those are reported."""
        trovato, conseguenza = None, False
        for file in letti:
            if file == bersaglio or not file.startswith((str(self.radice), str(self.build))):
                continue
            for numero, riga, nome in self.inclusioni(file):
                if not self.include_questo(file, nome, bersaglio):
                    continue
                suo = self.strato_di_file(file)
                suo_motivo = self.motivo_file(suo, bersaglio) if suo else None
                if suo_motivo:
                    self.errori.add(f"{self.relativo(file)}:{numero}: {riga}  ({spiega('includes', suo_motivo)})")
                    return
                if file != letti[0] and self.motivo_file(proprio, file):
                    conseguenza = True
                elif trovato is None:
                    trovato = f"{self.relativo(file)}:{numero}: {riga}  ({spiega('includes', motivo)})"
        if trovato or not conseguenza:
            self.errori.add(trovato or f"{self.relativo(letti[0])}: reads {self.relativo(bersaglio)}  "
                                       f"({spiega('includes', motivo)})")

    def motivo_file(self, proprio, percorso):
        """Why a file of layer `proprio` may not read `percorso` (None: it may)."""
        chiave = (proprio, percorso)
        if chiave not in self.motivi:
            self.motivi[chiave] = self.motivo_nuovo(proprio, percorso)
        return self.motivi[chiave]

    def motivo_nuovo(self, proprio, percorso):
        altro = self.strato_di_file(percorso)
        if altro is not None:
            return self.strati.motivo(proprio, altro)
        if percorso.startswith(str(self.sorgenti) + os.sep):
            return "a file in no layer of the README's list"
        if self.strati.semplice(proprio) and any(CARTELLA_QT.fullmatch(p) for p in percorso.split(os.sep)):
            return QT
        return None

    def esegui(self):
        cartelle = {nome: cartella for nome, (cartella, _, _) in self.librerie.items()}
        for nome, (cartella, collega, oggetti) in sorted(self.librerie.items()):
            proprio = self.strati.di(cartella)
            if proprio is None:
                self.errori.add(f"{nome}: its folder {cartella} is in no layer of the README's list")
                continue
            for altra in collega:
                if altra in cartelle:
                    altro = self.strati.di(cartelle[altra])
                    motivo = altro and self.strati.motivo(proprio, altro)
                    if motivo:
                        self.errori.add(f"{nome}: links {altra}  ({spiega('links', motivo)})")
                elif self.strati.semplice(proprio) and LIBRERIA_QT.match(altra):
                    self.errori.add(f"{nome}: links {altra}  ({spiega('links', QT)})")
            for oggetto in oggetti:
                letti = self.letti(oggetto)
                qt = False
                for percorso in letti[1:]:
                    motivo = self.motivo_file(proprio, percorso)
                    if motivo == QT:
                        if qt:
                            continue
                        qt = True
                    if motivo:
                        self.segnala(proprio, letti, percorso, motivo)
        for errore in sorted(self.errori):
            print(errore)
        if self.errori:
            print(f"{len(self.errori)} use(s) of a layer that this one may not use", file=sys.stderr)
            return 1
        return 0


def main(cartella_build=RADICE / "build" / "debug"):
    return Controllo(cartella_build).esegui()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:2]))
