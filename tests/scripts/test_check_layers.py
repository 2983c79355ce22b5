#!/usr/bin/env python3
"""Tests of scripts/check_layers.py on small planted trees.

Each tree has the project's own layer list (copied from README.md) and one
small file per layer whose includes all point down; a case plants one bad
include (or a file outside every layer) and expects the script to fail on
exactly that line, for that reason.
"""
import contextlib
import importlib.util
import io
import pathlib
import tempfile
import unittest

RADICE = pathlib.Path(__file__).resolve().parent.parent.parent
_spec = importlib.util.spec_from_file_location("check_layers", RADICE / "scripts" / "check_layers.py")
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)
INIZIO, FINE = "<!-- layers: begin -->", "<!-- layers: end -->"

# One file per layer, each including the one below it as the README allows.
PULITO = {
    "src/model/record.h": ['#include <string>'],
    "src/protocollo/motore.h": ['#include "model/record.h"'],
    "src/editor/core/regole.h": ['#include "protocollo/motore.h"'],
    "src/supervision/core/regole.h": ['#include "model/record.h"'],
    "src/console/core/regole.h": ['#include "protocollo/motore.h"'],
    "src/main/guscio.h": ['#include <QWidget>', '#include "console/core/regole.h"',
                          '#include "supervision/core/regole.h"'],
    "src/editor/finestra.h": ['#include "main/guscio.h"', '#include "editor/core/regole.h"',
                              '#include "regole_locali.h"'],
    "src/editor/regole_locali.h": ['#include "core/regole.h"'],
    "src/supervision/finestra.h": ['#include "supervision/core/regole.h"'],
    "src/console/finestra.h": ['#include "console/core/regole.h"'],
    "src/avvio/avvio.cpp": ['#include "avvio/avvio.h"', '#include "editor/finestra.h"',
                            '#include "supervision/finestra.h"', '#include "console/finestra.h"'],
    "src/avvio/main.cpp": ['#include "avvio.h"', '#include "main/guscio.h"'],
    "src/avvio/avvio.h": [],
}

# (file, include line planted in it, reason the script gives)
CASI = [
    ("src/model/record.h", '#include "protocollo/motore.h"', "includes a higher layer"),
    ("src/protocollo/motore.h", '#include "editor/core/regole.h"', "includes a higher layer"),
    ("src/main/guscio.h", '#include "editor/finestra.h"', "includes a higher layer"),
    ("src/console/finestra.h", '#include "avvio/avvio.h"', "includes a higher layer"),
    # Written relative to the including file's own folder.
    ("src/model/record.h", '#include "../protocollo/motore.h"', "includes a higher layer"),
    ("src/editor/core/regole.h", '#include "../../supervision/core/regole.h"',
     "includes another subsystem at its own layer"),
    ("src/editor/core/regole.h", '#include "supervision/core/regole.h"',
     "includes another subsystem at its own layer"),
    ("src/supervision/finestra.h", '#include "console/finestra.h"',
     "includes another subsystem at its own layer"),
    ("src/editor/finestra.h", '#include "console/core/regole.h"', "includes another subsystem's core"),
    ("src/protocollo/motore.h", "#include <QString>", "Qt below the shell"),
    ("src/console/core/regole.h", "#include <QObject>", "Qt below the shell"),
]


def lista_livelli():
    testo = (RADICE / "README.md").read_text(encoding="utf-8")
    return INIZIO + testo.split(INIZIO, 1)[1].split(FINE, 1)[0] + FINE


def pianta(cartella, file):
    (cartella / "README.md").write_text("# Prova\n\n" + lista_livelli() + "\n", encoding="utf-8")
    for nome, righe in file.items():
        percorso = cartella / nome
        percorso.parent.mkdir(parents=True, exist_ok=True)
        percorso.write_text("".join(r + "\n" for r in righe), encoding="utf-8")


def controlla(file):
    with tempfile.TemporaryDirectory() as cartella:
        radice = pathlib.Path(cartella).resolve()
        pianta(radice, file)
        uscita = io.StringIO()
        with contextlib.redirect_stdout(uscita), contextlib.redirect_stderr(io.StringIO()):
            codice = check_layers.main(radice)
        return codice, uscita.getvalue().splitlines()


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes(self):
        codice, righe = controlla(PULITO)
        self.assertEqual((codice, righe), (0, []))

    def test_each_rule_fails_its_include_on_its_line(self):
        for nome, inclusione, motivo in CASI:
            with self.subTest(file=nome, include=inclusione):
                file = dict(PULITO)
                file[nome] = file[nome] + [inclusione]
                codice, righe = controlla(file)
                self.assertEqual(codice, 1)
                self.assertEqual(righe, [f"{nome}:{len(file[nome])}: {inclusione}  ({motivo})"])

    def test_a_file_outside_every_layer_fails(self):
        file = dict(PULITO)
        file["src/altro/sciolto.h"] = ['#include "model/record.h"']
        codice, righe = controlla(file)
        self.assertEqual((codice, righe), (1, ["src/altro/sciolto.h:1: not in any layer of the README's list"]))


if __name__ == "__main__":
    unittest.main()
