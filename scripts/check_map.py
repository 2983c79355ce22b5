#!/usr/bin/env python3
"""Fails when the Map (docs/map.md) names a file or a function the sources do not have.

    check_map.py [page (default: the project's docs/map.md)]

Every name in backticks in the page's section "Map" is looked up in the
C++ sources of src/ and tests/ (their code: comments do not count):
  - a path (`src/main/form_main.cpp`) is a file of the project;
  - `Class::Member` (or `namespace::Name`) is declared in the body of that
    class, struct or namespace, or defined or used as `Class::Member`;
  - a name (`InviaTabella`), or each name of `G().Console.RichiestaLetturaParametri`
    or of a piece of code, is a name of the code; a text in quotes
    (`"B_tx_tutti"`) is a string of the code;
  - in a trace step "`file`: `Function` → `Function` ...", the file, a colon
    and at once its function, every function of the chain, up to the next
    file, is in that file (a file named in the prose starts no step).
A text in backticks of lower-case words only (`file: function`) is notation,
not a name; any other text with spaces is a piece of code. Each name that does not resolve is printed with why,
and the script exits non-zero.
"""
import pathlib
import re
import sys

RADICE = pathlib.Path(__file__).resolve().parent.parent
# The page whose section "Map" the check reads, from the project's root.
PAGINA = "docs/map.md"
ESTENSIONI = {".h", ".hpp", ".cpp", ".inc"}
NOME = r"[A-Za-z_]\w*"
QUALIFICATO = re.compile(rf"{NOME}(?:::~?{NOME})+(?:\(\))?")
CATENA = re.compile(rf"{NOME}(?:\(\))?(?:\.{NOME}(?:\(\))?)*")
FILE = re.compile(r"[\w.-]*/[\w./-]+|[\w-]+\.(?:h|hpp|cpp|inc|txt|supp|json|py|sh|md)")
# Notation, not code: words in lower case joined by spaces, colons, commas or
# arrows (`file: function`). Any other text with a space is a piece of code.
NOTAZIONE = re.compile(r"[a-z]+(?:[:,]?\s+(?:→\s+)?[a-z]+)+")
# Comments, raw strings, strings and character literals of C++.
LESSICO = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((.*?)\)\1"|"((?:\\.|[^"\\\n])*)"|\'(?:\\.|[^\'\\\n])*\'',
                     re.S)


def sezione_mappa(testo):
    if "\n## Map" not in testo:
        sys.exit("README: no section \"## Map\"")
    mappa = testo.split("\n## Map", 1)[1]
    return mappa.split("\n## ", 1)[0]


class Sorgenti:
    """The code of every C++ file of src/ and tests/, without comments and strings."""

    def __init__(self, radice):
        self.radice = radice
        self.codice = {}  # path relative to the root: code
        self.stringhe = set()
        for cartella in ("src", "tests"):
            for percorso in sorted((radice / cartella).rglob("*")):
                if percorso.suffix in ESTENSIONI and percorso.is_file():
                    testo = percorso.read_text(encoding="utf-8", errors="replace")
                    self.codice[percorso.relative_to(radice).as_posix()] = LESSICO.sub(self.togli, testo)
        tutto = "\n".join(self.codice.values())
        self.nomi = set(re.findall(NOME, tutto))
        self.qualificati = {f"{a}::{b}" for a, b in re.findall(rf"({NOME})\s*::\s*(~?{NOME})", tutto)}
        self.corpi = {}

    def togli(self, m):
        testo = m.group(0)
        if testo.startswith(("//", "/*")):
            return " "
        if testo.startswith("'"):
            return "' '"
        self.stringhe.add(m.group(2) if m.group(2) is not None else m.group(3))
        return '""'

    def corpi_di(self, nome, file=None):
        """The bodies of every class, struct or namespace of that name (of one file)."""
        chiave = (nome, file)
        if chiave not in self.corpi:
            corpi = []
            apertura = re.compile(rf"\b(?:class|struct|namespace)\s+(?:{NOME}\s+)*?{re.escape(nome)}\b[^;{{}}()]*\{{")
            for percorso, codice in self.codice.items():
                if file and percorso != file:
                    continue
                for m in apertura.finditer(codice):
                    # A template's parameter (template <class T> struct S {...}) is no class of that name.
                    if codice[:m.start()].rstrip().endswith(("<", ",")):
                        continue
                    profondita, fine = 1, m.end()
                    while profondita and fine < len(codice):
                        profondita += {"{": 1, "}": -1}.get(codice[fine], 0)
                        fine += 1
                    corpi.append(codice[m.end():fine])
            self.corpi[chiave] = corpi
        return self.corpi[chiave]

    def membro(self, qualificato, file=None):
        """Whether Class::Member is declared in the class's body or written as such."""
        *ambiti, membro = qualificato.split("::")
        scritto = re.compile(rf"\b{re.escape(ambiti[-1])}\s*::\s*{re.escape(membro)}\b")
        if file is None:
            if qualificato in self.qualificati:
                return True
        elif scritto.search(self.codice.get(file, "")):
            return True
        parola = re.compile(rf"\b{re.escape(membro.lstrip('~'))}\b")
        return any(parola.search(corpo) for corpo in self.corpi_di(ambiti[-1], file))

    def funzione_in(self, nome, file):
        """Whether the file has the function: defined, declared or called there."""
        if "::" in nome:
            return self.membro(nome, file)
        return re.search(rf"\b{re.escape(nome)}\b", self.codice.get(file, "")) is not None


def spezza(mappa):
    """The names in backticks, in order, and the steps: (name, the text after it up to
    the next name), with parenthesised asides taken out (their names are only in the
    first list)."""
    nomi = []
    testo = re.sub(r"`([^`]+)`", lambda m: nomi.append(m.group(1)) or f"\0{len(nomi) - 1}\0", mappa)
    while True:  # asides in parentheses, nested ones too
        senza = re.sub(r"\([^()]*\)", "", testo)
        if senza == testo:
            break
        testo = senza
    ordine = re.split(r"\0(\d+)\0", testo)  # text, index, text, index, ..., text
    return nomi, [(nomi[int(ordine[i])], ordine[i + 1]) for i in range(1, len(ordine), 2)]


def controlla(readme, radice, sorgenti=None):
    """Checks the README's Map against the sources (read from the root, or given)."""
    mappa = sezione_mappa(readme.read_text(encoding="utf-8"))
    sorgenti = sorgenti or Sorgenti(radice)
    errori = []
    nomi, passi = spezza(mappa)
    for nome in dict.fromkeys(nomi):
        motivo = risolvi(nome, radice, sorgenti)
        if motivo:
            errori.append(f"`{nome}`: {motivo}")
    # Trace steps: "`file`: `Function` → `Function`, `Function` ..." up to the next file.
    corrente = None
    for nome, dopo in passi:
        if FILE.fullmatch(nome):
            # A step is the file, a colon and its function at once; a file named in
            # the prose ("in `x.cpp`: the window ... `Name`") starts none.
            corrente = nome if re.fullmatch(r":\s*", dopo) else None
            continue
        if corrente and (QUALIFICATO.fullmatch(nome) or re.fullmatch(NOME, nome)):
            funzione = nome.removesuffix("()")
            if corrente in sorgenti.codice and not sorgenti.funzione_in(funzione, corrente):
                errori.append(f"`{nome}`: not in {corrente}")
            if not re.fullmatch(r"\s*[→,]\s*", dopo):
                corrente = None
        else:
            corrente = None
    for errore in errori:
        print(f"{readme.name}, Map: {errore}")
    return 1 if errori else 0


def risolvi(nome, radice, sorgenti):
    """Why a name of the Map does not resolve (None: it does)."""
    if re.fullmatch(r'"[^"]*"', nome):
        return None if nome[1:-1] in sorgenti.stringhe else "no such string in the code"
    if FILE.fullmatch(nome):
        if "/" in nome:
            return None if (radice / nome).is_file() else "no such file"
        return None if any(p.rsplit("/", 1)[-1] == nome for p in sorgenti.codice) else "no such file"
    if QUALIFICATO.fullmatch(nome):
        return None if sorgenti.membro(nome.removesuffix("()")) else "no such member"
    if CATENA.fullmatch(nome):
        # A control's object name is a name too, written as a string.
        if nome in sorgenti.stringhe:
            return None
        mancanti = [n for n in re.findall(NOME, nome) if n not in sorgenti.nomi]
        return f"no {', '.join(mancanti)} in the code" if mancanti else None
    if NOTAZIONE.fullmatch(nome):
        return None  # notation
    # A piece of code: its names and its strings.
    mancanti = [n for n in re.findall(NOME, re.sub(r'"[^"]*"', "", nome)) if n not in sorgenti.nomi]
    mancanti += [f'"{s}"' for s in re.findall(r'"([^"]*)"', nome) if s not in sorgenti.stringhe]
    return f"no {', '.join(mancanti)} in the code" if mancanti else None


def main(readme=RADICE / PAGINA):
    return controlla(pathlib.Path(readme), RADICE)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:2]))
