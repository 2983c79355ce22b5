#!/usr/bin/env python3
"""Fails when a layer of src/ includes, calls or links one it may not.

    check_layers.py [build folder]        (default: build/debug)

The build runs it once every library is compiled (cmake/strati.cmake), and
links no program before it passes. The check is on what the compiler really
read, however an include was spelled (quotes, angle brackets, "../", a macro)
and whatever file it pulled in, on what the compiler made (the symbols each
object needs: a call needs no include), and on what each library really gets
on a link.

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
(interface links too), whatever brings a library: its target, its file's
path, -l<name> with a link folder, the link options, -Wl,... The symbols of
each object are read with nm (the build's, named in strati.txt) and kept in
the build folder (strati/simboli.pickle) for the objects that did not change.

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
library whose folder belongs to none. A call is a global symbol an object of
a library needs and its library does not define, defined only in libraries of
ours it may not use (the system's and Qt's are left to the links).

An offending include is printed where it is written (file:line: the line):
each #include of each file the object read is matched to the file it read.
One that no written include explains (an include through a macro) is printed
at the files' includes through a macro whose layer may not read it, else as
the object's source and the file it read. An include written in a file the
build made (moc's, asked for by a Q_MOC_INCLUDE) is printed at the line of
the source that asked for it. A call is printed at the object's source, with
the source that defines it. A link is printed with the libraries it comes
through. Exits non-zero on any.
"""
import concurrent.futures
import os
import pathlib
import pickle
import re
import shlex
import shutil
import struct
import subprocess
import sys

RADICE = pathlib.Path(__file__).resolve().parent.parent
INIZIO, FINE = "<!-- layers: begin -->", "<!-- layers: end -->"
INCLUDE = re.compile(r'\s*#\s*include(?:_next)?\s*([<"])([^>"]+)[>"]')
INCLUDE_MACRO = re.compile(r"\s*#\s*include(?:_next)?\s+[A-Za-z_]")
CARTELLA_QT = re.compile(r"Qt[A-Z]\w*|qt[56]")
# A Qt library on a link line: by file (libQt6Core.so.6.4.2) or by name (-lQt6Core).
LIBRERIA_QT = re.compile(r"(?:-l|lib)Qt\d?[A-Z]\w*(?:\.(?:so|a)(?:\.[\d.]+)?)?")
QT = "Qt below the shell"
# What the kept symbols of the objects look like; a file of another form is read again.
FORMATO_SIMBOLI = "check_layers symbols 1"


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


# The variables of a link statement that reach the linker, in the order of the
# link rule: flags (target_link_options among them), link folders, libraries.
VARIABILI_COLLEGAMENTO = ("FLAGS", "LINK_FLAGS", "LINK_PATH", "LINK_LIBRARIES")


def leggi_collegamenti_ninja(percorso):
    """{output of a build statement: the words of its link variables, split as the shell would}."""
    testo = percorso.read_text(encoding="utf-8", errors="surrogateescape")
    collegamenti, uscite = {}, []
    for riga in re.sub(r"\$\n\s*", "", testo).splitlines():
        if riga.startswith("build "):
            # The outputs: up to the first ":" that is not escaped.
            testa = re.split(r"(?<!\$):", riga[len("build "):], maxsplit=1)[0]
            uscite = [senza_escape_ninja(u) for u in re.split(r"(?<!\$) ", testa) if u and u != "|"]
            variabili = {}
        elif not riga.startswith(" "):
            uscite = []
        elif uscite:
            nome, uguale, valore = riga.strip().partition(" = ")
            if uguale and nome in VARIABILI_COLLEGAMENTO:
                variabili[nome] = shlex.split(senza_escape_ninja(valore))
                parole = [p for v in VARIABILI_COLLEGAMENTO for p in variabili.get(v, ())]
                for uscita in uscite:
                    collegamenti[uscita] = parole
    return collegamenti


def file_collegati(parole):
    """What a link line brings in, as the linker reads it: ("file", path) for a file
    named (a library, an object), ("nome", name) for -l<name>; through -Wl,... and
    -Xlinker too."""
    voci, seguente = [], None
    for parola in parole:
        if seguente:
            voci.extend(file_collegati_linker([parola]) if seguente == "linker" else [("nome", parola)])
            seguente = None
        elif parola.startswith("-Wl,"):
            voci.extend(file_collegati_linker(parola[len("-Wl,"):].split(",")))
        elif parola == "-Xlinker":
            seguente = "linker"
        elif parola == "-l":
            seguente = "nome"
        elif parola.startswith("-l"):
            voci.append(("nome", parola[2:]))
        elif not parola.startswith("-"):
            voci.append(("file", parola))
    return voci


def file_collegati_linker(parole):
    """The same for words passed to the linker itself (-l, --library=, files)."""
    voci, nome_dopo = [], False
    for parola in parole:
        if nome_dopo:
            voci.append(("nome", parola))
            nome_dopo = False
        elif parola in ("-l", "--library"):
            nome_dopo = True
        elif parola.startswith("--library="):
            voci.append(("nome", parola[len("--library="):]))
        elif parola.startswith("-l"):
            voci.append(("nome", parola[2:]))
        elif parola and not parola.startswith("-"):
            voci.append(("file", parola))
    return voci


def file_di_nome(nome):
    """The files -l<name> may find: lib<name>.a or .so, or the file itself for -l:<file>."""
    return (nome[1:],) if nome.startswith(":") else (f"lib{nome}.a", f"lib{nome}.so")


def leggi_strati(build):
    """(source tree, {library: (folder, file, link check program, [objects])}) of
    strati.txt, which CMake writes in the build folder."""
    radice, librerie, _ = leggi_elenco(build)
    return radice, librerie


def leggi_elenco(build):
    """leggi_strati's, and the nm that reads the objects' symbols."""
    elenco = pathlib.Path(build) / "strati.txt"
    if not elenco.exists():
        sys.exit(f"{elenco} not found: configure and build first (cmake --preset debug, "
                 "cmake --build --preset debug)")
    radice, librerie, nm = None, {}, None
    for riga in elenco.read_text(encoding="utf-8").splitlines():
        campi = riga.split("\t")
        if campi[0] == "radice":
            radice = pathlib.Path(campi[1]).resolve()
        elif campi[0] == "nm":
            nm = campi[1] or None
        elif campi[0] == "libreria":
            _, nome, cartella, file, verifica, oggetti = campi
            librerie[nome] = (cartella, os.path.normpath(file), os.path.normpath(verifica),
                              [o for o in oggetti.split(";") if o])
    return radice, librerie, nm or shutil.which("nm") or "nm"


def leggi_simboli(nm, oggetti):
    """{object: (symbols it defines, symbols it needs)} of its global symbols, read by nm,
    each a text of one symbol a line (quick to keep and to read again)."""
    uscita = subprocess.run([nm, "-P", "-g", "-A", *oggetti], capture_output=True, text=True,
                            errors="surrogateescape")
    if uscita.returncode != 0:
        sys.exit(f"{nm} could not read the objects' symbols: {uscita.stderr.strip()}")
    simboli = {o: ([], []) for o in oggetti}
    for riga in uscita.stdout.splitlines():
        # "object: symbol type [value size]"; a weak symbol not defined (w, v) needs nothing.
        file, _, resto = riga.rpartition(": ")
        campi = resto.split()
        if file in simboli and len(campi) >= 2:
            if campi[1] == "U":
                simboli[file][1].append(campi[0])
            elif campi[1] not in "wv":
                simboli[file][0].append(campi[0])
    return {o: ("\n".join(d), "\n".join(u)) for o, (d, u) in simboli.items()}


class Controllo:
    def __init__(self, cartella_build):
        self.build = pathlib.Path(cartella_build).resolve()
        self.radice, self.librerie, self.nm = leggi_elenco(self.build)
        self.sorgenti = self.radice / "src"
        self.prefisso_sorgenti = str(self.sorgenti) + os.sep
        self.prefisso_build = str(self.build) + os.sep
        self.strati = Strati(leggi_livelli(self.radice / "README.md"))
        log = self.build / ".ninja_deps"
        self.log = leggi_log_ninja(log) if log.exists() else {}
        self.assoluti = {}
        self.sorgente = {}  # object: the source it was compiled from
        self.strati_file = {}  # file: its layer
        self.nomi_base = {}  # file: its name without its folder
        self.candidati = {}  # (file, included name): where the include may find it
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
            letti = [self.assoluto(n) for n in letti]
            self.sorgente[oggetto] = letti[0] if letti else oggetto
            return letti
        depfile = pathlib.Path(oggetto + ".d")
        if depfile.exists():
            letti = [self.assoluto(n) for n in leggi_file_dipendenze(depfile)]
            self.sorgente[oggetto] = letti[0] if letti else oggetto
            return letti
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
        if percorso not in self.strati_file:
            self.strati_file[percorso] = self.strati.di(self.relativo(percorso)) if self.in_sorgenti(percorso) else None
        return self.strati_file[percorso]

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
                base = self.nomi_base.get(percorso)
                if base is None:
                    base = self.nomi_base[percorso] = os.path.basename(percorso)
                altrove.setdefault(base, []).append(percorso)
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
                    if motivo and not self.in_sorgenti(file):
                        self.errore_generato(file, numero, riga, nome, bersaglio, motivo)
                    elif motivo:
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

    def errore_generato(self, generato, numero, riga, nome, bersaglio, motivo):
        """An include of a file the build made (moc's) is printed at the line of the
        source that asked for it (a Q_MOC_INCLUDE naming the file), judged by that
        source's layer; with no such line, at the generated file and the sources it
        was made from."""
        fonti = self.inclusi_in_sorgenti(generato)
        scritto = re.compile(rf'["<]{re.escape(nome)}[">]')
        for fonte in fonti:
            for numero_fonte, riga_fonte in self.righe(fonte):
                if scritto.search(riga_fonte) and not INCLUDE.match(riga_fonte):
                    suo = self.strato_di_file(fonte)
                    motivo_fonte = suo and self.motivo_file(suo, bersaglio)
                    if motivo_fonte:
                        self.errori.add(f"{self.relativo(fonte)}:{numero_fonte}: {riga_fonte.strip()}  "
                                        f"({spiega('includes', motivo_fonte)})")
                    return
        fatto_da = f", made from {', '.join(self.relativo(f) for f in fonti)}" if fonti else ""
        self.errori.add(f"{self.relativo(generato)}:{numero}: {riga}  ({spiega('includes', motivo)}{fatto_da})")

    def inclusi_in_sorgenti(self, file):
        """The files under src/ that a file includes itself, by any spelling."""
        cartella = os.path.dirname(file)
        trovati = []
        for _, _, nome in self.inclusioni(file):
            if nome is None:
                continue
            for candidato in (os.path.join(cartella, nome), os.path.join(self.sorgenti, nome)):
                candidato = os.path.normpath(candidato)
                if self.in_sorgenti(candidato) and os.path.isfile(candidato):
                    trovati.append(candidato)
                    break
        return trovati

    def righe(self, file):
        try:
            testo = pathlib.Path(file).read_text(encoding="utf-8", errors="replace")
        except OSError:
            return []
        return list(enumerate(testo.splitlines(), 1))

    def risolvi(self, file, nome, insieme, altrove):
        """The file among those read that `#include nome` in the file read: found beside
        the file or in src/; elsewhere (Qt), one whose path ends with the name."""
        chiave = (file, nome)
        if chiave not in self.candidati:
            normale = os.path.normpath(nome)
            self.candidati[chiave] = (
                os.path.normpath(os.path.join(os.path.dirname(file), nome)),
                os.path.normpath(os.path.join(self.sorgenti, nome)),
                os.path.basename(normale), os.sep + normale)
        accanto, in_sorgenti, base, coda = self.candidati[chiave]
        if accanto in insieme:
            return accanto
        if in_sorgenti in insieme:
            return in_sorgenti
        return next((p for p in altrove.get(base, ()) if p.endswith(coda)), None)

    def controlla_collegamenti(self, strati_librerie):
        """What each library gets on a link: the link line of its link check program."""
        ninja = self.build / "build.ninja"
        if not ninja.exists():
            self.errori.add(f"{ninja}: not found: the links are read from Ninja's build file (build with Ninja)")
            return
        linee = {self.assoluto(u): v for u, v in leggi_collegamenti_ninja(ninja).items()}
        # A library of ours counts by its file's name, wherever the file is
        # named from and however (by target, by path, by -l<name> and a link folder).
        per_file = {os.path.basename(file): nome for nome, (_, file, _, _) in self.librerie.items()}
        avute = {}  # library: [libraries of ours, or Qt's names, it gets on a link]
        for nome, (_, _, verifica, _) in self.librerie.items():
            linea = linee.get(self.assoluto(verifica))
            if linea is None:
                self.errori.add(f"{nome}: the link of {self.relativo(verifica)} is not in {ninja.name}")
                linea = []
            avute[nome] = []
            for tipo, voce in file_collegati(linea):
                nomi_file = file_di_nome(voce) if tipo == "nome" else (os.path.basename(voce),)
                altra = next((per_file[f] for f in nomi_file if f in per_file), None)
                qt = any(LIBRERIA_QT.fullmatch(f) for f in nomi_file)
                voce = altra or ("Qt" if qt else None)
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

    def simboli(self, oggetti):
        """{object: (symbols defined, symbols needed)}, kept in the build folder between
        runs for every object that has not changed since, so that a run reads only the
        objects just compiled."""
        archivio = self.build / "strati" / "simboli.pickle"
        try:
            formato, noti = pickle.loads(archivio.read_bytes())
        except (OSError, pickle.PickleError, EOFError, ValueError, TypeError):
            formato, noti = None, {}
        if formato != FORMATO_SIMBOLI:
            noti = {}
        firme, nuovi = {}, []
        for oggetto in oggetti:
            try:
                stato = os.stat(oggetto)
            except OSError:
                continue  # not built: the dependency record says so
            firme[oggetto] = (stato.st_mtime_ns, stato.st_size)
            if noti.get(oggetto, (None,))[0] != firme[oggetto]:
                nuovi.append(oggetto)
        if nuovi and not shutil.which(self.nm):
            sys.exit(f"{self.nm} not found: the calls are read from the objects' symbols by nm")
        if nuovi:
            # Several nm side by side: the first run after a clean build reads every object.
            parti = [nuovi[i::4] for i in range(min(4, len(nuovi)))]
            with concurrent.futures.ThreadPoolExecutor(len(parti)) as lavori:
                for letti in lavori.map(lambda parte: leggi_simboli(self.nm, parte), parti):
                    for oggetto, simboli in letti.items():
                        noti[oggetto] = (firme[oggetto], simboli)
            archivio.parent.mkdir(parents=True, exist_ok=True)
            temporaneo = archivio.with_suffix(".tmp")
            tenuti = (FORMATO_SIMBOLI, {o: noti[o] for o in firme})
            temporaneo.write_bytes(pickle.dumps(tenuti, pickle.HIGHEST_PROTOCOL))
            temporaneo.replace(archivio)
        return {o: noti[o][1] for o in firme}

    def controlla_chiamate(self, strati_librerie):
        """A call needs no include: every symbol an object of a library needs and its
        library does not define, defined only by libraries of ours that library may not
        use, is printed at the object's source with where it is defined."""
        oggetti = {nome: self.librerie[nome][3] for nome in strati_librerie}
        simboli = self.simboli([o for lista in oggetti.values() for o in lista])
        necessari = {o: set(s[1].split("\n")) - {""} for o, s in simboli.items()}
        cercati = set().union(*necessari.values())
        definiti = {}  # symbol some object needs: {library: an object defining it}
        for nome, lista in oggetti.items():
            for oggetto in lista:
                for simbolo in cercati.intersection(simboli.get(oggetto, ("", ""))[0].split("\n")):
                    definiti.setdefault(simbolo, {}).setdefault(nome, oggetto)
        chiamate = []  # (object, symbol, library and object defining it, reason)
        for nome, proprio in strati_librerie.items():
            for oggetto in oggetti[nome]:
                for simbolo in sorted(necessari.get(oggetto, ())):
                    dove = definiti.get(simbolo, {})
                    if not dove or nome in dove:
                        continue  # its own, or not ours (the system's, Qt's: the links judge them)
                    motivi = [self.strati.motivo(proprio, strati_librerie[d]) for d in dove]
                    if all(motivi):
                        altra = min(dove)
                        chiamate.append((oggetto, simbolo, dove[altra], motivi[list(dove).index(altra)]))
        leggibili = self.senza_mangling(sorted({s for _, s, _, _ in chiamate}))
        for oggetto, simbolo, definito, motivo in chiamate:
            self.errori.add(f"{self.relativo(self.fonte(oggetto))}: calls {leggibili.get(simbolo, simbolo)}, "
                            f"defined in {self.relativo(self.fonte(definito))}  ({spiega('calls', motivo)})")

    def fonte(self, oggetto):
        """The source an object was compiled from (the object itself if none is known)."""
        if oggetto not in self.sorgente:
            self.letti(oggetto)
        return self.sorgente.get(oggetto, oggetto)

    @staticmethod
    def senza_mangling(simboli):
        """{symbol: its C++ name}, by c++filt when there is one."""
        if not simboli or not shutil.which("c++filt"):
            return {}
        uscita = subprocess.run(["c++filt"], input="\n".join(simboli), capture_output=True, text=True)
        nomi = uscita.stdout.splitlines()
        return dict(zip(simboli, nomi)) if len(nomi) == len(simboli) else {}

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
        self.controlla_chiamate(strati_librerie)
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
