#!/usr/bin/env python3
"""Tests of the Map's check (scripts/check_map.py): the README's Map names only
files and functions the sources have, and the check fails on each way the Map
can go stale (a name changed in a copy of the README, read against the real
sources), and reads code, not comments (a small tree of its own).
"""
import contextlib
import importlib.util
import io
import pathlib
import tempfile
import unittest

RADICE = pathlib.Path(__file__).resolve().parent.parent.parent
_spec = importlib.util.spec_from_file_location("check_map", RADICE / "scripts" / "check_map.py")
check_map = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_map)

# (text of the Map, what it becomes, the check's line)
STANTIO = [
    # A method renamed: gone from its class, and from its file's step.
    ("`MotoreProtocollo::TrasmettiTrama`", "`MotoreProtocollo::TrasmettiTrame`",
     "`MotoreProtocollo::TrasmettiTrame`: no such member"),
    ("`src/protocollo/motore.cpp`: `MotoreProtocollo::Tick`", "`src/protocollo/motore.cpp`: `MotoreProtocollo::Tac`",
     "`MotoreProtocollo::Tac`: not in src/protocollo/motore.cpp"),
    # A free function renamed.
    ("`InviaTabella`", "`InviaTabelle`", "`InviaTabelle`: no InviaTabelle in the code"),
    # A function said to be in a file it is not in.
    ("`src/protocollo/motore.cpp`: `MotoreProtocollo::Tick`",
     "`src/protocollo/sessione.cpp`: `MotoreProtocollo::Tick`",
     "`MotoreProtocollo::Tick`: not in src/protocollo/sessione.cpp"),
    # The next function of a chain of steps in the same file.
    ("`Collegamento::DatiTcp` (whole frames) → `Collegamento::Elabora`",
     "`Collegamento::DatiTcp` (whole frames) → `CodificaElementoCfg`",
     "`CodificaElementoCfg`: not in src/protocollo/collegamento.cpp"),
    # A file renamed or moved.
    ("`src/protocollo/trama.cpp`", "`src/protocollo/trame.cpp`", "`src/protocollo/trame.cpp`: no such file"),
    ("`tests/main/orologio_prova.h`", "`tests/orologio_prova.h`", "`tests/orologio_prova.h`: no such file"),
    # An interface's method, a member of the shared state, an object name.
    ("`EffettiEventi::Errore`", "`EffettiEventi::Errori`", "`EffettiEventi::Errori`: no such member"),
    ("`G().Console.RichiestaLetturaParametri`", "`G().Console.RichiestaLettura`",
     "`G().Console.RichiestaLettura`: no RichiestaLettura in the code"),
    ('`"B_tx_tutti"`', '`"B_tx_tutto"`', '`"B_tx_tutto"`: no such string in the code'),
    ("`banco::OrologioProva`", "`banco::OrologioFinto`", "`banco::OrologioFinto`: no such member"),
]


def mappa_reale():
    return (RADICE / "docs" / "map.md").read_text(encoding="utf-8")


class CheckMap(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sorgenti = check_map.Sorgenti(RADICE)  # read once for every case

    def controlla(self, readme, radice=RADICE):
        with tempfile.TemporaryDirectory() as cartella:
            copia = pathlib.Path(cartella) / "README.md"
            copia.write_text(readme, encoding="utf-8")
            uscita = io.StringIO()
            with contextlib.redirect_stdout(uscita):
                codice = check_map.controlla(copia, radice, self.sorgenti if radice == RADICE else None)
        return codice, uscita.getvalue().splitlines()

    def test_the_map_names_only_what_the_sources_have(self):
        self.assertEqual(self.controlla(mappa_reale()), (0, []))

    def test_each_stale_name_fails_the_check(self):
        readme = mappa_reale()
        mappa = check_map.sezione_mappa(readme)
        for vecchio, nuovo, attesa in STANTIO:
            with self.subTest(nome=nuovo):
                self.assertIn(vecchio, mappa)
                codice, righe = self.controlla(readme.replace(mappa, mappa.replace(vecchio, nuovo)))
                self.assertEqual(codice, 1)
                self.assertIn(f"README.md, Map: {attesa}", righe)

    def test_names_are_read_in_code_not_in_comments_or_text(self):
        with tempfile.TemporaryDirectory() as cartella:
            radice = pathlib.Path(cartella)
            (radice / "src").mkdir()
            (radice / "src" / "a.cpp").write_text(
                "// Fantasma, Finta::Vecchia, Finta::Nascosta\n"
                "/* Spettro */\n"
                'const char* t = "Ombra";\n'
                "class Finta {\n  void Vera();\n  // void Nascosta();\n};\n"
                "namespace spazio { struct Dentro {}; }\n"
                "int Libera() { return 1; }\n"
                "class Vuota {};\n"
                "template <class Modello> struct Contenitore { int Vecchia; };\n",
                encoding="utf-8")
            (radice / "src" / "b.cpp").write_text("int Altrove() { return 2; }\n", encoding="utf-8")
            casi = [("`Libera`", []), ("`Finta::Vera`", []), ("`spazio::Dentro`", []),
                    ('`"Ombra"`', []), ("`src/a.cpp`: `Libera`", []),
                    ("`Fantasma`", ["`Fantasma`: no Fantasma in the code"]),
                    ("`Spettro`", ["`Spettro`: no Spettro in the code"]),
                    ("`Finta::Vecchia`", ["`Finta::Vecchia`: no such member"]),
                    ("`Finta::Nascosta`", ["`Finta::Nascosta`: no such member"]),
                    ("`src/a.cpp`: `Finta::Vera`", []),
                    ("`src/a.cpp`: `Fantasma`", ["`Fantasma`: no Fantasma in the code",
                                                 "`Fantasma`: not in src/a.cpp"]),
                    ("`file: function`", []),
                    # A file named in the prose, a colon after it, starts no step.
                    ("`src/a.cpp`: the window asks the other file's `Altrove`", []),
                    ("`src/a.cpp`: `Altrove`", ["`Altrove`: not in src/a.cpp"]),
                    # A class with an empty body, and a template's parameter, declare no member.
                    ("`Vuota::Vecchia`", ["`Vuota::Vecchia`: no such member"]),
                    ("`Modello::Vecchia`", ["`Modello::Vecchia`: no such member"]),
                    # A piece of code without parentheses or quotes is code all the same.
                    ("`Libera + Fantasma`", ["`Libera + Fantasma`: no Fantasma in the code"]),
                    ("`int Vecchio = Libera;`", ["`int Vecchio = Libera;`: no Vecchio in the code"])]
            for testo, attese in casi:
                with self.subTest(testo=testo):
                    codice, righe = self.controlla(f"# Prova\n\n## Map\n\n{testo}\n", radice)
                    self.assertEqual(righe, [f"README.md, Map: {a}" for a in attese])
                    self.assertEqual(codice, 1 if attese else 0)


if __name__ == "__main__":
    unittest.main()
