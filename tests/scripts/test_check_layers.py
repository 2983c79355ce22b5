#!/usr/bin/env python3
"""Tests of the build's layer checks (cmake/strati.cmake, scripts/check_layers.py)
on a small planted tree, built by CMake and Ninja as the program is.

The tree has the project's own layer list (copied from README.md) and its
own build files (below): the real libraries and link lines, over a few small
files per library whose includes all point down. A case plants one breach (an
include written some way, a file of another type or in a subfolder pulled
in, one moc writes, a link however it is brought, a call with no include)
and expects the build to fail on it: the check names the line of the breach
(or the source of the call) and its reason. The tree is put back
after each case. CTest runs the cases as a few shards
side by side, each on a tree of its own (GTEST_TOTAL_SHARDS and
GTEST_SHARD_INDEX, as for the C++ tests).
"""
import contextlib
import importlib.util
import io
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

RADICE = pathlib.Path(__file__).resolve().parent.parent.parent
_spec = importlib.util.spec_from_file_location("check_layers", RADICE / "scripts" / "check_layers.py")
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)
INIZIO, FINE = "<!-- layers: begin -->", "<!-- layers: end -->"
PARTI = int(os.environ.get("GTEST_TOTAL_SHARDS", "1"))
PARTE = int(os.environ.get("GTEST_SHARD_INDEX", "0"))


def mie(casi, primo=0):
    """This shard's share of the cases, numbered from `primo` among all cases."""
    return [caso for numero, caso in enumerate(casi, primo) if numero % PARTI == PARTE]


def mia(numero):
    """Whether a single case, numbered after the listed ones, is this shard's."""
    return unittest.skipUnless(numero % PARTI == PARTE, "another shard's case")

# The tree is built with the project's own build files for src/: its
# CMakeLists.txt (the real library list and link lines, with the real Qt and
# libraries it finds), cmake/strati.cmake and the check itself, copied in as
# they are. The top-level file and the tests' folder are the tree's own, so
# that what the project adds elsewhere does not concern it: a test program and
# a pictures program, as the project's are.
COPIATI = ["src/CMakeLists.txt", "cmake/strati.cmake", "scripts/check_layers.py"]
CMAKE = """cmake_minimum_required(VERSION 3.25)
project(Prova CXX)
set(CMAKE_CXX_STANDARD 20)
option(BRELTO_GUI "The Qt layers" ON)
add_subdirectory(src)
add_subdirectory(tests)
"""
PROVE = """add_executable(test_model model/prova.cpp)
target_link_libraries(test_model PRIVATE brelto_model)
add_executable(brelto_schermate finestre/schermate.cpp)
target_link_libraries(brelto_schermate PRIVATE brelto_avvio)
"""
VERIFICA = "brelto_verifica_strati()"


# The tree's files hold no class for moc but the one a case plants in the
# editor's windows: moc runs for that library alone, so that every build and
# every configure of the tree runs it once rather than once a Qt target.
SENZA_MOC = "set_target_properties(brelto_shell brelto_supervision brelto_console brelto_avvio brelto " \
    "PROPERTIES AUTOMOC OFF)"


def cmake_src(aggiunte=()):
    """The project's src/CMakeLists.txt, with lines added before the check is set up."""
    testo = (RADICE / "src" / "CMakeLists.txt").read_text(encoding="utf-8")
    if testo.count(VERIFICA) != 1:
        raise AssertionError(f"src/CMakeLists.txt: {VERIFICA} not found once")
    return testo.replace(VERIFICA, "".join(r + "\n" for r in [SENZA_MOC, *aggiunte]) + VERIFICA)


# One header and one source per library, each calling the layer below, whose
# includes all point down as the README allows; the breaches are planted
# mostly in headers that only their own library's source includes (interno.h),
# so that each case compiles little. The shell's source and the editor's
# windows' header read a small header of the real Qt.
PULITO = {
    "src/model/record.h": ["#pragma once", "int Record();"],
    "src/model/interno.h": ["#pragma once"],
    "src/model/record.cpp": ['#include "model/record.h"', '#include "model/interno.h"', "int Record() { return 1; }"],
    "src/protocollo/motore.h": ["#pragma once", '#include "model/record.h"', "int Motore();"],
    "src/protocollo/interno.h": ["#pragma once"],
    "src/protocollo/motore.cpp": ['#include "protocollo/motore.h"', '#include "protocollo/interno.h"',
                                  "int Motore() { return Record(); }"],
    "src/editor/core/regole.h": ["#pragma once", '#include "protocollo/motore.h"', "int RegoleEditor();"],
    "src/editor/core/interno.h": ["#pragma once"],
    "src/editor/core/regole.cpp": ['#include "editor/core/regole.h"', '#include "editor/core/interno.h"',
                                   "int RegoleEditor() { return Motore(); }"],
    "src/supervision/core/regole.h": ["#pragma once", '#include "model/record.h"', "int RegoleSorveglianza();"],
    "src/supervision/core/regole.cpp": ['#include "supervision/core/regole.h"',
                                        "int RegoleSorveglianza() { return Record(); }"],
    "src/console/core/regole.h": ["#pragma once", '#include "protocollo/motore.h"',
                                  "inline constexpr int LunghezzaCodice = 5;", "int RegoleConsole();"],
    "src/console/core/regole.cpp": ['#include "console/core/regole.h"', "int RegoleConsole() { return Motore(); }"],
    "src/main/guscio.h": ["#pragma once", '#include "protocollo/motore.h"', "int Guscio();"],
    "src/main/interno.h": ["#pragma once"],
    "src/main/guscio.cpp": ['#include "main/guscio.h"', '#include "main/interno.h"',
                            "#include <QtCore/qtconfigmacros.h>", "int Guscio() { return Motore(); }"],
    "src/editor/finestra.h": ["#pragma once", "#include <QtCore/qtconfigmacros.h>", '#include "main/guscio.h"',
                              '#include "editor/core/regole.h"', '#include "regole_locali.h"', "int FinestraEditor();"],
    "src/editor/interno.h": ["#pragma once"],
    "src/editor/finestra.cpp": ['#include "editor/finestra.h"', '#include "editor/interno.h"',
                                "int FinestraEditor() { return Guscio() + RegoleEditor(); }"],
    "src/editor/regole_locali.h": ["#pragma once", '#include "core/regole.h"'],
    "src/supervision/finestra.h": ["#pragma once", '#include "main/guscio.h"',
                                   '#include "supervision/core/regole.h"', "int FinestraSorveglianza();"],
    "src/supervision/interno.h": ["#pragma once"],
    "src/supervision/finestra.cpp": ['#include "supervision/finestra.h"', '#include "supervision/interno.h"',
                                     "int FinestraSorveglianza() { return RegoleSorveglianza(); }"],
    "src/console/finestra.h": ["#pragma once", '#include "main/guscio.h"', '#include "console/core/regole.h"',
                               "int FinestraConsole();"],
    "src/console/finestra.cpp": ['#include "console/finestra.h"',
                                 "int FinestraConsole() { return RegoleConsole(); }"],
    "src/avvio/avvio.h": ["#pragma once", "int Avvio();"],
    "src/avvio/avvio.cpp": ['#include "avvio/avvio.h"', '#include "editor/finestra.h"',
                            '#include "supervision/finestra.h"', '#include "console/finestra.h"',
                            '#include "console/core/regole.h"',
                            "int Avvio() { return FinestraEditor() + FinestraSorveglianza() + FinestraConsole(); }"],
    "src/avvio/main.cpp": ['#include "avvio.h"', '#include "main/guscio.h"', "int main() { return Avvio(); }"],
    "tests/CMakeLists.txt": PROVE.splitlines(),
    "tests/model/prova.cpp": ['#include "model/record.h"', "int main() { return Record() - 1; }"],
    "tests/finestre/schermate.cpp": ['#include "avvio/avvio.h"', "int main() { return Avvio(); }"],
}
# A Qt header reached without Qt's include folders, as any file may write it.
QT_DI_SISTEMA = "#include <qt6/QtCore/qconfig.h>"

# (file, lines planted at its end (a new file when it has none), the check's
# output[, (another file, lines planted in it)])
INCLUSIONI = [
    ("src/model/interno.h", ['#include "protocollo/motore.h"'],
     ['src/model/interno.h:2: #include "protocollo/motore.h"  (includes a higher layer)']),
    # Angle brackets find src/ as quotes do.
    ("src/model/interno.h", ["#include <protocollo/motore.h>"],
     ["src/model/interno.h:2: #include <protocollo/motore.h>  (includes a higher layer)"]),
    # Written relative to the including file's own folder.
    ("src/model/interno.h", ['#include "../protocollo/motore.h"'],
     ['src/model/interno.h:2: #include "../protocollo/motore.h"  (includes a higher layer)']),
    # Through a macro: the line of the include, and what it read.
    ("src/model/record.cpp", ['#define MOTORE "protocollo/motore.h"', "#include MOTORE"],
     ["src/model/record.cpp:5: #include MOTORE  (reads src/protocollo/motore.h: includes a higher layer)"]),
    # A file of another type pulled into a model source.
    ("src/model/tabella.inc", ['#include "avvio/avvio.h"'],
     ['src/model/tabella.inc:1: #include "avvio/avvio.h"  (includes a higher layer)'],
     ("src/model/record.cpp", ['#include "model/tabella.inc"'])),
    # A header that no source of its own layer includes.
    ("src/model/sciolto.h", ["#pragma once", '#include "protocollo/motore.h"'],
     ['src/model/sciolto.h:2: #include "protocollo/motore.h"  (includes a higher layer)']),
    # Files of a low layer that only a higher one reads are judged by their own
    # folder's layer: a file of another type, read only by the editor's windows;
    # a header of a subfolder (that reads Qt: compiled in the record's layer
    # all the same); a header of another type of a core, read only by start-up.
    ("src/model/solo_sopra.inc", ['#include "editor/core/regole.h"'],
     ['src/model/solo_sopra.inc:1: #include "editor/core/regole.h"  (includes a higher layer)'],
     ("src/editor/finestra.cpp", ['#include "model/solo_sopra.inc"'])),
    ("src/model/sotto/x.h", ["#pragma once", '#include "editor/finestra.h"'],
     ['src/model/sotto/x.h:2: #include "editor/finestra.h"  (includes a higher layer)'],
     ("src/editor/finestra.cpp", ['#include "model/sotto/x.h"'])),
    ("src/console/core/x.hpp", ["#pragma once", '#include "editor/core/regole.h"'],
     ['src/console/core/x.hpp:2: #include "editor/core/regole.h"  (includes another subsystem at its own layer)'],
     ("src/avvio/avvio.cpp", ['#include "console/core/x.hpp"'])),
    # A source of a subfolder, built by no library, pulled into the editor's
    # windows: only the judgement by its own folder sees it.
    ("src/model/sotto/pezzo.cpp", ['#include "editor/core/regole.h"'],
     ['src/model/sotto/pezzo.cpp:1: #include "editor/core/regole.h"  (includes a higher layer)'],
     ("src/editor/finestra.cpp", ['#include "model/sotto/pezzo.cpp"'])),
    # Through a macro, in a file of another type in a subfolder that only the
    # editor's windows read: seen where it is compiled in its own layer.
    ("src/model/sotto/macro.inc", ['#define REGOLE "editor/core/regole.h"', "#include REGOLE"],
     ["src/model/sotto/macro.inc:2: #include REGOLE  (reads src/editor/core/regole.h: includes a higher layer)"],
     ("src/editor/finestra.cpp", ['#include "model/sotto/macro.inc"'])),
    # A header that higher layers include, which may read what it reads.
    ("src/supervision/core/regole.h", ['#include "supervision/finestra.h"'],
     ['src/supervision/core/regole.h:4: #include "supervision/finestra.h"  (includes a higher layer)']),
    ("src/protocollo/interno.h", ['#include "editor/core/regole.h"'],
     ['src/protocollo/interno.h:2: #include "editor/core/regole.h"  (includes a higher layer)']),
    ("src/main/interno.h", ['#include "editor/finestra.h"'],
     ['src/main/interno.h:2: #include "editor/finestra.h"  (includes a higher layer)']),
    ("src/supervision/interno.h", ['#include "avvio/avvio.h"'],
     ['src/supervision/interno.h:2: #include "avvio/avvio.h"  (includes a higher layer)']),
    ("src/editor/core/interno.h", ['#include "../../supervision/core/regole.h"'],
     ['src/editor/core/interno.h:2: #include "../../supervision/core/regole.h"  '
      "(includes another subsystem at its own layer)"]),
    ("src/editor/core/interno.h", ['#include "supervision/core/regole.h"'],
     ['src/editor/core/interno.h:2: #include "supervision/core/regole.h"  '
      "(includes another subsystem at its own layer)"]),
    ("src/supervision/interno.h", ['#include "console/finestra.h"'],
     ['src/supervision/interno.h:2: #include "console/finestra.h"  (includes another subsystem at its own layer)']),
    ("src/editor/interno.h", ['#include "console/core/regole.h"'],
     ['src/editor/interno.h:2: #include "console/core/regole.h"  (includes a core not its own)']),
    # A header-only use of another subsystem's core: a constant of its header.
    ("src/editor/finestra.cpp", ['#include "console/core/regole.h"', "static_assert(LunghezzaCodice == 5);"],
     ['src/editor/finestra.cpp:4: #include "console/core/regole.h"  (includes a core not its own)']),
    # The shell knows no core.
    ("src/main/interno.h", ['#include "supervision/core/regole.h"'],
     ['src/main/interno.h:2: #include "supervision/core/regole.h"  (includes a core not its own)']),
    ("src/protocollo/interno.h", [QT_DI_SISTEMA],
     [f"src/protocollo/interno.h:2: {QT_DI_SISTEMA}  (Qt below the shell)"]),
    ("src/console/core/regole.cpp", [QT_DI_SISTEMA],
     [f"src/console/core/regole.cpp:3: {QT_DI_SISTEMA}  (Qt below the shell)"]),
    ("src/altro/sciolto.h", ["#pragma once"],
     ['src/model/interno.h:2: #include "altro/sciolto.h"  (includes a file in no layer of the README\'s list)'],
     ("src/model/interno.h", ['#include "altro/sciolto.h"'])),
    # A folder whose name only begins with a layer's is in no layer.
    ("src/model_vecchio/x.h", ["#pragma once"],
     ['src/model/interno.h:2: #include "model_vecchio/x.h"  (includes a file in no layer of the README\'s list)'],
     ("src/model/interno.h", ['#include "model_vecchio/x.h"'])),
    # Through a file the build makes: moc writes the include a window's header
    # asks for; it is printed at the line that asked.
    ("src/editor/finestra.h", ["#include <QtCore/qobject.h>", "class Oggetto : public QObject {",
                               "  Q_OBJECT", '  Q_MOC_INCLUDE("console/core/regole.h")', "};"],
     ['src/editor/finestra.h:10: Q_MOC_INCLUDE("console/core/regole.h")  (includes a core not its own)']),
]

# (lines added to the project's src/CMakeLists.txt, the check's output): what
# a library really gets on a link, however it gets it.
SHELL_CONSOLE = ["brelto_shell: links brelto_console_core  (links a core not its own)",
                 "brelto_editor: links brelto_console_core through brelto_shell  (links a core not its own)",
                 "brelto_supervision: links brelto_console_core through brelto_shell  (links a core not its own)"]
COLLEGAMENTI = [
    (["target_link_libraries(brelto_shell PUBLIC brelto_console_core)"], SHELL_CONSOLE),
    # Only passed on: the shell's own link is clean, every window's gets the core.
    (["target_link_libraries(brelto_shell INTERFACE brelto_console_core)"], SHELL_CONSOLE),
    (["target_link_libraries(brelto_editor PUBLIC brelto_console_core)"],
     ["brelto_editor: links brelto_console_core  (links a core not its own)"]),
    (["target_link_libraries(brelto_editor_core PUBLIC brelto_shell)"],
     ["brelto_editor_core: links Qt through brelto_shell  (Qt below the shell)",
      "brelto_editor_core: links brelto_shell  (links a higher layer)"]),
    (["target_link_libraries(brelto_supervision PUBLIC brelto_console)"],
     ["brelto_supervision: links brelto_console  (links another subsystem at its own layer)",
      "brelto_supervision: links brelto_console_core through brelto_console  (links a core not its own)"]),
    (["target_link_libraries(brelto_protocollo PUBLIC Qt6::Core)"],
     ["brelto_console_core: links Qt through brelto_protocollo  (Qt below the shell)",
      "brelto_editor_core: links Qt through brelto_protocollo  (Qt below the shell)",
      "brelto_protocollo: links Qt  (Qt below the shell)",
      "brelto_supervision_core: links Qt through brelto_protocollo  (Qt below the shell)"]),
    # A library named by its file, not by its target.
    (["target_link_libraries(brelto_model PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/libbrelto_protocollo.a)"],
     ["brelto_model: links brelto_protocollo  (links a higher layer)"]),
    (["brelto_strato(brelto_altro altro)"],
     ["brelto_altro: its folder src/altro is in no layer of the README's list"]),
    # By -l<name> and a link folder, and through the link options: a library's
    # file, or -l passed to the linker itself.
    (["target_link_directories(brelto_model PUBLIC ${CMAKE_CURRENT_BINARY_DIR})",
      "target_link_libraries(brelto_model PUBLIC -lbrelto_protocollo)"],
     ["brelto_model: links brelto_protocollo  (links a higher layer)"]),
    (["target_link_options(brelto_model PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/libbrelto_protocollo.a)"],
     ["brelto_model: links brelto_protocollo  (links a higher layer)"]),
    (["target_link_options(brelto_editor_core PUBLIC -L${CMAKE_CURRENT_BINARY_DIR} LINKER:-lbrelto_console_core)"],
     ["brelto_editor: links brelto_console_core through brelto_editor_core  (links a core not its own)",
      "brelto_editor_core: links brelto_console_core  (links another subsystem at its own layer)"]),
]

# (file, lines planted at its end, the check's output): a call needs no
# include; a declaration of its own is enough.
CHIAMATE = [
    ("src/editor/finestra.cpp", ["int RegoleConsole();", "int Usa() { return RegoleConsole(); }"],
     ["src/editor/finestra.cpp: calls RegoleConsole(), defined in src/console/core/regole.cpp  "
      "(calls a core not its own)"]),
    ("src/model/record.cpp", ["int Motore();", "int Su() { return Motore(); }"],
     ["src/model/record.cpp: calls Motore(), defined in src/protocollo/motore.cpp  (calls a higher layer)"]),
    ("src/supervision/finestra.cpp", ["int FinestraConsole();", "int Pari() { return FinestraConsole(); }"],
     ["src/supervision/finestra.cpp: calls FinestraConsole(), defined in src/console/finestra.cpp  "
      "(calls another subsystem at its own layer)"]),
]

# Files a layer's folder may hold that are no C++ to judge: the build passes.
NON_CPP = {"src/model/record.h.orig": ["<<<<<<< nothing C++ here"], "src/model/record.cpp.rej": ["@@ -1 +1 @@"],
           "src/editor/core/regole.h~": ["int RegoleEditor("], "src/console/core/codici.csv": ["codice;valore", "1;2"]}

# The cases that are tests of their own are numbered after the listed ones.
DOPO = len(INCLUSIONI) + len(COLLEGAMENTI) + len(CHIAMATE)


def lista_livelli():
    testo = (RADICE / "README.md").read_text(encoding="utf-8")
    return INIZIO + testo.split(INIZIO, 1)[1].split(FINE, 1)[0] + FINE


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cartella = tempfile.TemporaryDirectory()
        cls.radice = pathlib.Path(cls.cartella.name).resolve()
        cls.build = cls.radice / "build"
        for nome in COPIATI:
            (cls.radice / nome).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(RADICE / nome, cls.radice / nome)
        cls.rimetti()
        (cls.radice / "README.md").write_text("# Prova\n\n" + lista_livelli() + "\n", encoding="utf-8")
        (cls.radice / "CMakeLists.txt").write_text(CMAKE, encoding="utf-8")
        subprocess.run(["cmake", "-G", "Ninja", "-S", str(cls.radice), "-B", str(cls.build)],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.cartella.cleanup()

    @classmethod
    def rimetti(cls):
        """The clean tree: every file as planted first, nothing else. Only what
        differs is written, so that the next build compiles only that."""
        voluti = {cls.radice / nome: "".join(r + "\n" for r in righe) for nome, righe in PULITO.items()}
        voluti[cls.radice / "src/CMakeLists.txt"] = cmake_src()
        for cartella in ("src", "tests"):
            for percorso in sorted((cls.radice / cartella).rglob("*"), reverse=True):
                if percorso.is_file() and percorso not in voluti:
                    percorso.unlink()
                elif percorso.is_dir() and not any(percorso.iterdir()):
                    percorso.rmdir()
        for percorso, testo in voluti.items():
            if not percorso.exists() or percorso.read_text(encoding="utf-8") != testo:
                percorso.parent.mkdir(parents=True, exist_ok=True)
                percorso.write_text(testo, encoding="utf-8")

    def scrivi(self, nome, righe):
        percorso = self.radice / nome
        percorso.parent.mkdir(parents=True, exist_ok=True)
        percorso.write_text("".join(r + "\n" for r in righe), encoding="utf-8")

    def pianta(self, nome, righe):
        self.scrivi(nome, PULITO.get(nome, []) + righe)

    def costruisci(self, *bersaglio):
        """(succeeded, build output, the check's own lines)."""
        # Two jobs: the shards of this test run side by side with other tests.
        fatto = subprocess.run(["cmake", "--build", str(self.build), "-j", "2", *bersaglio, "--", "-k", "0"],
                               capture_output=True, text=True)
        uscita = io.StringIO()
        with contextlib.redirect_stdout(uscita), contextlib.redirect_stderr(io.StringIO()):
            codice = check_layers.main(self.build)
        self.assertEqual(codice != 0, bool(uscita.getvalue()))
        return fatto.returncode == 0, fatto.stdout + fatto.stderr, uscita.getvalue().splitlines()

    def fallisce_con(self, righe, *bersaglio):
        riuscita, uscita, controllo = self.costruisci(*bersaglio)
        self.assertFalse(riuscita, uscita)
        self.assertEqual(controllo, sorted(righe))
        for riga in righe:
            self.assertIn(riga, uscita)

    def tearDown(self):
        self.rimetti()

    @mia(DOPO)
    def test_the_clean_tree_builds_with_files_of_other_types_beside_its_sources(self):
        for nome, righe in NON_CPP.items():
            self.scrivi(nome, righe)
        riuscita, uscita, controllo = self.costruisci()
        self.assertTrue(riuscita, uscita)
        self.assertEqual(controllo, [])

    def test_each_include_that_crosses_a_layer_fails_the_build_on_its_line(self):
        for nome, righe, attese, *altro in mie(INCLUSIONI):
            with self.subTest(file=nome, righe=righe):
                try:
                    self.pianta(nome, righe)
                    for altro_nome, altre_righe in altro:
                        self.pianta(altro_nome, altre_righe)
                    # The check alone, without the links that follow it.
                    self.fallisce_con(attese, "--target", "brelto_strati")
                finally:
                    self.rimetti()

    def test_each_link_that_crosses_a_layer_fails_the_build(self):
        for aggiunte, attese in mie(COLLEGAMENTI, len(INCLUSIONI)):
            with self.subTest(aggiunte=aggiunte):
                try:
                    self.scrivi("src/CMakeLists.txt", cmake_src(aggiunte).splitlines())
                    if "brelto_altro" in aggiunte[0]:
                        self.scrivi("src/altro/altro.cpp", ['#include "model/record.h"'])
                    self.fallisce_con(attese, "--target", "brelto_strati")
                finally:
                    self.rimetti()

    @mia(DOPO + 1)
    def test_a_build_of_the_program_of_a_test_or_of_the_pictures_alone_fails_on_a_breach(self):
        self.pianta("src/model/record.cpp", ['#include "protocollo/motore.h"'])
        for bersaglio, cartella in (("brelto", "src"), ("test_model", "tests"), ("brelto_schermate", "tests")):
            with self.subTest(bersaglio=bersaglio):
                self.fallisce_con(['src/model/record.cpp:4: #include "protocollo/motore.h"  (includes a higher layer)'],
                                  "--target", bersaglio)
                self.assertFalse((self.build / cartella / bersaglio).exists())

    @mia(DOPO + 4)
    def test_a_check_passed_again_relinks_only_the_programs_whose_files_changed(self):
        self.assertTrue(self.costruisci()[0])
        prova, programma = self.build / "tests" / "test_model", self.build / "src" / "brelto"
        prima = prova.stat().st_mtime_ns, programma.stat().st_mtime_ns
        self.pianta("src/editor/finestra.cpp", ["int Altra() { return 2; }"])
        riuscita, uscita, _ = self.costruisci()
        self.assertTrue(riuscita, uscita)
        self.assertIn("Checking the layers", uscita)
        self.assertEqual(prova.stat().st_mtime_ns, prima[0])
        self.assertNotEqual(programma.stat().st_mtime_ns, prima[1])

    def test_each_call_that_crosses_a_layer_fails_a_build_of_the_program_alone(self):
        programma = self.build / "src" / "brelto"
        for nome, righe, attese in mie(CHIAMATE, len(INCLUSIONI) + len(COLLEGAMENTI)):
            with self.subTest(file=nome, righe=righe):
                try:
                    prima = programma.stat().st_mtime_ns if programma.exists() else None
                    self.pianta(nome, righe)
                    self.fallisce_con(attese, "--target", "brelto")
                    self.assertEqual(programma.stat().st_mtime_ns if programma.exists() else None, prima)
                finally:
                    self.rimetti()

    @mia(DOPO + 2)
    def test_a_call_into_another_core_with_no_include_fails_the_link_of_the_whole_build_too(self):
        self.pianta("src/editor/finestra.cpp", ["int RegoleConsole();", "int Usa() { return RegoleConsole(); }"])
        riuscita, uscita, controllo = self.costruisci()
        self.assertFalse(riuscita)
        self.assertEqual(controllo, ["src/editor/finestra.cpp: calls RegoleConsole(), defined in "
                                     "src/console/core/regole.cpp  (calls a core not its own)"])
        # The editor's link check, linked beside the check, finds no definition.
        self.assertIn("FAILED: src/brelto_editor_verifica", uscita)
        self.assertIn("undefined reference to `RegoleConsole()'", uscita)

    @mia(DOPO + 5)
    def test_a_new_link_after_a_build_that_passed_runs_the_check_again(self):
        riuscita, uscita, _ = self.costruisci("--target", "brelto")
        self.assertTrue(riuscita, uscita)
        self.scrivi("src/CMakeLists.txt",
                    cmake_src(["target_link_libraries(brelto_editor PUBLIC brelto_console_core)"]).splitlines())
        self.fallisce_con(["brelto_editor: links brelto_console_core  (links a core not its own)"],
                          "--target", "brelto")

    @mia(DOPO + 3)
    def test_what_the_compiler_read_is_read_from_its_dependency_files_too(self):
        # Ninja's log gone, the compiler's depfile beside an object stands in.
        self.assertTrue(self.costruisci()[0])
        log = self.build / ".ninja_deps"
        salvato = log.read_bytes()
        try:
            log.unlink()
            controllo = check_layers.Controllo(self.build)
            oggetto = next(o for o in controllo.librerie["brelto_model"][3] if o.endswith("record.cpp.o"))
            pathlib.Path(oggetto + ".d").write_text(
                f"{oggetto}: {self.radice}/src/model/record.cpp \\\n {self.radice}/src/protocollo/motore.h\n",
                encoding="utf-8")
            uscita = io.StringIO()
            with contextlib.redirect_stdout(uscita), contextlib.redirect_stderr(io.StringIO()):
                self.assertEqual(controllo.esegui(), 1)
            righe = uscita.getvalue().splitlines()
            self.assertIn("src/model/record.cpp: reads src/protocollo/motore.h  (includes a higher layer)", righe)
            self.assertTrue(any("no record of what the compiler read" in r for r in righe), righe)
        finally:
            log.write_bytes(salvato)
            for d in self.build.rglob("*.o.d"):
                d.unlink()


if __name__ == "__main__":
    unittest.main()
