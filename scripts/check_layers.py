#!/usr/bin/env python3
"""Fails when a layer of src/ includes or links one it may not.

    check_layers.py [build folder]        (default: build/debug)

The build runs it once every library is compiled (cmake/strati.cmake), and
links no program before it passes. The check is on what the compiler really
read, however an include was spelled (quotes, angle brackets, "../", a macro)
and whatever file it pulled in, and on what each library really gets on a
link.

The layer order is read from the README's layout section, between the
markers "<!-- layers: begin -->" and "<!-- layers: end -->": one numbered
line per layer, lowest first, naming its folders in backticks. Folders of
different subsystems (src/<subsystem>/...) named on the same line are peers.
A folder belongs to the longest path of the list that contains it, so a
subfolder belongs to its folder's layer unless the list names it.

From the build folder it reads strati.txt, written by CMake: the source tree
and, for each library, its folder, its file, its link check program and its
objects (those of its sources, of its program if it has one, and one that
includes every header-like file of its folders). For each object, the files
the compiler read to make it come from Ninja's dependency log (.ninja_deps),
else from the compiler's dependency file beside the object (<object>.d). What
a library really gets on a link is the link line of its link check program
(<library>_verifica) in build.ninja: its own links and what they pass on
(interface links too), libraries named by target or by file path alike.

Rules, for every file under src/ that an object of a library read, judged by
the layer of the folder the file lives in (whichever object read it and
whoever included it), and for every library a library gets on a link:
  - a layer uses its own layer and the layers below it, never one above;
  - among peers, a folder uses only its own;
  - of the cores (the first line of peers), the layers above them, up to the
    last line of peers, use only their own subsystem's: a subsystem's windows
    their own core, the shell none; only the layers above the last line of
    peers (start-up) use every core;
  - the cores and the layers below them read no Qt header and link no Qt.
A file read from src/ that belongs to no layer is an error too, and so is a
library whose folder belongs to none.

An offending include is printed where it is written (file:line: the line):
each #include of each file the object read is matched to the file it read.
One that no written include explains (an include through a macro) is printed
at the files' includes through a macro whose layer may not read it, else as
the object's source and the file it read. A link is printed with the
libraries it comes through. Exits non-zero on any.
"""
import os
import pathlib
import re
import shlex
import struct
import sys

RADICE = pathlib.Path(__file__).resolve().parent.parent
INIZIO, FINE = "<!-- layers: begin -->", "<!-- layers: end -->"
INCLUDE = re.compile(r'\s*#\s*include(?:_next)?\s*([<"])([^>"]+)[>"]')
INCLUDE_MACRO = re.compile(r"\s*#\s*include(?:_next)?\s+[A-Za-z_]")
CARTELLA_QT = re.compile(r"Qt[A-Z]\w*|qt[56]")
# A Qt library on a link line: by file (libQt6Core.so.6.4.2) or by name (-lQt6Core).
LIBRERIA_QT = re.compile(r"(?:-l|lib)Qt\d?[A-Z]\w*(?:\.(?:so|a)(?:\.[\d.]+)?)?")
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


def senza_escape_ninja(testo):
    """A Ninja file's text with its escapes ($$, "$ ", $:, "$\\n") undone."""
    return re.sub(r"\$(\n\s*|.)", lambda m: "" if m.group(1).startswith("\n") else m.group(1), testo)


def leggi_collegamenti_ninja(percorso):
    """{output of a build statement: its LINK_LIBRARIES, split as the shell would}."""
    testo = percorso.read_text(encoding="utf-8", errors="surrogateescape")
    collegamenti, uscite = {}, []
    for riga in re.sub(r"\$\n\s*", "", testo).splitlines():
        if riga.startswith("build "):
            # The outputs: up to the first ":" that is not escaped.
            testa = re.split(r"(?<!\$):", riga[len("build "):], maxsplit=1)[0]
            uscite = [senza_escape_ninja(u) for u in re.split(r"(?<!\$) ", testa) if u and u != "|"]
        elif not riga.startswith(" "):
            uscite = []
        elif uscite and riga.strip().startswith("LINK_LIBRARIES = "):
            valore = shlex.split(senza_escape_ninja(riga.strip()[len("LINK_LIBRARIES = "):]))
            for uscita in uscite:
                collegamenti[uscita] = valore
    return collegamenti


def leggi_strati(build):
    """(source tree, {library: (folder, file, link check program, [objects])}) of
    strati.txt, which CMake writes in the build folder."""
    elenco = pathlib.Path(build) / "strati.txt"
    if not elenco.exists():
        sys.exit(f"{elenco} not found: configure and build first (cmake --preset debug, "
                 "cmake --build --preset debug)")
    radice, librerie = None, {}
    for riga in elenco.read_text(encoding="utf-8").splitlines():
        campi = riga.split("\t")
        if campi[0] == "radice":
            radice = pathlib.Path(campi[1]).resolve()
        elif campi[0] == "libreria":
            _, nome, cartella, file, verifica, oggetti = campi
            librerie[nome] = (cartella, os.path.normpath(file), os.path.normpath(verifica),
                              [o for o in oggetti.split(";") if o])
    return radice, librerie


class Controllo:
    def __init__(self, cartella_build):
        self.build = pathlib.Path(cartella_build).resolve()
        self.radice, self.librerie = leggi_strati(self.build)
        self.sorgenti = self.radice / "src"
        self.prefisso_sorgenti = str(self.sorgenti) + os.sep
        self.prefisso_build = str(self.build) + os.sep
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
        """(line number, line, included name or None for an include through a macro)
        of every #include of a file."""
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
                elif INCLUDE_MACRO.match(riga):
                    righe.append((numero, riga.strip(), None))
            self.include[file] = righe
        return self.include[file]

    def in_sorgenti(self, percorso):
        return percorso.startswith(self.prefisso_sorgenti)

    def strato_di_file(self, percorso):
        """(layer index, entry) of a file under src/; None elsewhere or in no layer."""
        if not self.in_sorgenti(percorso):
            return None
        return self.strati.di(self.relativo(percorso))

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
        if self.in_sorgenti(percorso):
            return "a file in no layer of the README's list"
        if self.strati.semplice(proprio) and self.di_qt(percorso):
            return QT
        return None

    def di_qt(self, percorso):
        return not self.in_sorgenti(percorso) and any(CARTELLA_QT.fullmatch(p) for p in percorso.split(os.sep))

    def controlla_oggetto(self, proprio, letti):
        """Every include of every file of ours the object read (under src/, or made in
        the build folder for this object), judged by the file's own layer, from the
        object's source down; then, in the order the compiler read them, the files
        that no include written in a file explains (an include through a macro)."""
        if not letti:
            return
        insieme = set(letti)
        altrove = {}  # file name: files read outside src/ (Qt, the system, the build folder)
        for percorso in letti:
            if not self.in_sorgenti(percorso):
                altrove.setdefault(os.path.basename(percorso), []).append(percorso)
        raggiunti, macro, qt = set(), [], False

        def percorri(inizio):
            nonlocal qt
            raggiunti.add(inizio)
            coda = [inizio]
            while coda:
                file = coda.pop()
                if self.in_sorgenti(file):
                    suo = self.strato_di_file(file)
                elif file.startswith(self.prefisso_build):
                    suo = proprio  # made by the build for this object
                else:
                    continue
                for numero, riga, nome in self.inclusioni(file):
                    if nome is None:
                        macro.append((file, suo, numero, riga))
                        continue
                    bersaglio = self.risolvi(file, nome, insieme, altrove)
                    if bersaglio is None:
                        continue
                    motivo = suo and self.motivo_file(suo, bersaglio)
                    if motivo:
                        self.errori.add(f"{self.relativo(file)}:{numero}: {riga}  ({spiega('includes', motivo)})")
                    # Qt's own headers, which Qt's include, are explained by any of them.
                    qt = qt or self.di_qt(bersaglio)
                    if bersaglio not in raggiunti:
                        raggiunti.add(bersaglio)
                        coda.append(bersaglio)

        percorri(letti[0])
        for percorso in letti[1:]:
            if percorso in raggiunti:
                continue
            motivo = self.motivo_file(proprio, percorso)
            if motivo and not (motivo == QT and qt):
                qt = qt or motivo == QT
                letto = f"reads {self.relativo(percorso)}"
                colpevoli = [(f, n, r) for f, suo, n, r in macro if suo and self.motivo_file(suo, percorso)]
                for file, numero, riga in colpevoli:
                    self.errori.add(f"{self.relativo(file)}:{numero}: {riga}  ({letto}: {spiega('includes', motivo)})")
                if not colpevoli:
                    self.errori.add(f"{self.relativo(letti[0])}: {letto}  ({spiega('includes', motivo)})")
            percorri(percorso)

    def risolvi(self, file, nome, insieme, altrove):
        """The file among those read that `#include nome` in the file read: found beside
        the file or in src/; elsewhere (Qt), one whose path ends with the name."""
        for candidato in (os.path.join(os.path.dirname(file), nome), os.path.join(self.sorgenti, nome)):
            candidato = os.path.normpath(candidato)
            if candidato in insieme:
                return candidato
        nome = os.path.normpath(nome)
        return next((p for p in altrove.get(os.path.basename(nome), ()) if p.endswith(os.sep + nome)), None)

    def controlla_collegamenti(self, strati_librerie):
        """What each library gets on a link: the link line of its link check program."""
        ninja = self.build / "build.ninja"
        if not ninja.exists():
            self.errori.add(f"{ninja}: not found: the links are read from Ninja's build file (build with Ninja)")
            return
        linee = {self.assoluto(u): v for u, v in leggi_collegamenti_ninja(ninja).items()}
        per_file = {self.assoluto(file): nome for nome, (_, file, _, _) in self.librerie.items()}
        avute = {}  # library: [libraries of ours, or Qt's names, it gets on a link]
        for nome, (_, _, verifica, _) in self.librerie.items():
            linea = linee.get(self.assoluto(verifica))
            if linea is None:
                self.errori.add(f"{nome}: the link of {self.relativo(verifica)} is not in {ninja.name}")
                linea = []
            avute[nome] = []
            for voce in linea:
                if voce.startswith("-") and not voce.startswith("-l"):
                    continue
                altra = per_file.get(self.assoluto(voce)) if not voce.startswith("-") else None
                voce = altra or ("Qt" if LIBRERIA_QT.fullmatch(os.path.basename(voce)) else None)
                if voce and voce != nome and voce not in avute[nome]:
                    avute[nome].append(voce)
        for nome, proprio in strati_librerie.items():
            for altra in avute[nome]:
                if altra in strati_librerie:
                    motivo = self.strati.motivo(proprio, strati_librerie[altra])
                else:  # Qt, or a library in no layer (reported as such)
                    motivo = QT if altra == "Qt" and self.strati.semplice(proprio) else None
                if motivo:
                    self.errori.add(f"{nome}: links {altra}{self.attraverso(nome, altra, avute)}  "
                                    f"({spiega('links', motivo)})")

    @staticmethod
    def attraverso(nome, altra, avute):
        """" through <libraries>": the libraries of ours `nome` links that pass `altra` on
        (the nearest: those no other of them passes on), or nothing when it links it itself."""
        tramite = [t for t in avute[nome] if t in avute and altra in avute[t]]
        vicine = sorted(t for t in tramite if not any(t in avute[u] for u in tramite if u != t))
        return f" through {', '.join(vicine)}" if vicine else ""

    def esegui(self):
        strati_librerie = {}
        for nome, (cartella, _, _, _) in sorted(self.librerie.items()):
            proprio = self.strati.di(cartella)
            if proprio is None:
                self.errori.add(f"{nome}: its folder {cartella} is in no layer of the README's list")
            else:
                strati_librerie[nome] = proprio
        self.controlla_collegamenti(strati_librerie)
        for nome, proprio in strati_librerie.items():
            for oggetto in self.librerie[nome][3]:
                self.controlla_oggetto(proprio, self.letti(oggetto))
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
