#!/usr/bin/env python3
"""Tests of the timer check (scripts/check_timers.py): the program's libraries
keep no timer outside the windows' clock, and the check sees each kind of
real-time timer in each library of the program.

The planted cases read small objects compiled with the real Qt and the
shell's own compile flags, and the windows' clock as the build made it,
archived under the names of the program's libraries as the build lists them.
The build folder, nm and ar come from CTest (BRELTO_BUILD, NM, AR).
"""
import contextlib
import importlib.util
import io
import json
import os
import pathlib
import shlex
import shutil
import subprocess
import tempfile
import unittest

RADICE = pathlib.Path(__file__).resolve().parent.parent.parent
_spec = importlib.util.spec_from_file_location("check_timers", RADICE / "scripts" / "check_timers.py")
check_timers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_timers)
BUILD = pathlib.Path(os.environ.get("BRELTO_BUILD", RADICE / "build" / "debug"))
NM = os.environ.get("NM") or "nm"
AR = os.environ.get("AR") or "ar"

# What a window does harmlessly: no timer.
FINESTRA = "int Finestra() { return 1; }\n"
# (headers, a function using it, what its symbol names): each way a window
# could keep time of its own. They are compiled into one object, once.
TIMER = [
    ("QTimer", "void Usa(QObject* o) { (new QTimer(o))->start(10); }", "QTimer::start("),
    ("QTimer", "void Usa(QObject* o) { QTimer::singleShot(10, o, [] {}); }", "QTimer::singleShotImpl("),
    ("QObject", "int Usa(QObject* o) { return o->startTimer(10); }", "QObject::startTimer("),
    ("QObject", "void Usa(QObject* o) { o->killTimer(1); }", "QObject::killTimer("),
    ("QBasicTimer", "void Usa(QObject* o, QBasicTimer& t) { t.start(10, o); }", "QBasicTimer::start("),
    ("QTimeLine", "void Usa(QObject* o) { (new QTimeLine(100, o))->start(); }", "QTimeLine::"),
    ("QPropertyAnimation", 'void Usa(QObject* o) { (new QPropertyAnimation(o, "x", o))->start(); }',
     "QPropertyAnimation::"),
    ("QVariantAnimation", "void Usa(QObject* o) { auto* a = new QVariantAnimation(o); a->setDuration(5); }",
     "QVariantAnimation::"),
    ("QSequentialAnimationGroup", "void Usa(QObject* o) { (new QSequentialAnimationGroup(o))->addPause(10); }",
     "QSequentialAnimationGroup::"),
    ("QAbstractAnimation", "void Usa(QAbstractAnimation& a) { a.start(); }", "QAbstractAnimation::start("),
    ("QMovie", "void Usa(QObject* o) { (new QMovie(o))->start(); }", "QMovie::"),
]


def sorgente_timer():
    """One source using every kind of timer, each in a function of its own."""
    righe = [f"#include <{h}>" for h in sorted({h for h, _, _ in TIMER})]
    righe += [uso.replace("Usa(", f"Usa{n}(") for n, (_, uso, _) in enumerate(TIMER)]
    return "\n".join(righe) + "\n"


def opzioni_guscio():
    """The compiler and the shell's compile options that find Qt (defines, include
    folders, language), from the build's compile commands."""
    comandi = json.loads((BUILD / "compile_commands.json").read_text(encoding="utf-8"))
    comando = next(c["command"] for c in comandi if c["file"].endswith("src/main/orologio_finestre.cpp"))
    parti = shlex.split(comando)
    opzioni, i = [parti[0]], 1
    while i < len(parti):
        if parti[i] in ("-isystem", "-I"):
            opzioni += parti[i:i + 2]
            i += 2
            continue
        if parti[i].startswith(("-D", "-I", "-std=")):
            opzioni.append(parti[i])
        i += 1
    return opzioni


class TimerFinestre(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        _, cls.librerie = check_timers.check_layers.leggi_strati(BUILD)
        cls.cartella = tempfile.TemporaryDirectory()
        cls.radice = pathlib.Path(cls.cartella.name)
        cls.oggetti = cls.radice / "oggetti"
        cls.oggetti.mkdir()
        # The windows' clock as the build made it.
        orologio = next(o for o in cls.librerie["brelto_shell"][3] if o.endswith("/" + check_timers.OROLOGIO))
        shutil.copyfile(orologio, cls.oggetti / check_timers.OROLOGIO)
        compilatore = opzioni_guscio()
        for nome, testo in (("finestra", FINESTRA), ("timer", sorgente_timer())):
            sorgente = cls.oggetti / f"{nome}.cpp"
            sorgente.write_text(testo, encoding="utf-8")
            subprocess.run(compilatore + ["-c", str(sorgente), "-o", f"{sorgente}.o"], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.cartella.cleanup()

    def archivio(self, nome, oggetti):
        """The library's archive of these objects (made once)."""
        archivio = self.radice / "-".join(oggetti) / f"lib{nome}.a"
        if not archivio.exists():
            archivio.parent.mkdir(exist_ok=True)
            subprocess.run([AR, "rcs", str(archivio)] + [str(self.oggetti / f"{o}.cpp.o") for o in oggetti],
                           check=True)
        return archivio

    def controlla(self, piantati=None, orologio=True):
        """The check's exit code and lines, on the program's libraries made of a
        harmless object each, the clock in the shell, and the planted objects
        ({library: [object names]})."""
        piantati = piantati or {}
        prova = self.radice / "prova"
        prova.mkdir(exist_ok=True)
        righe = [f"radice\t{RADICE}"]
        for nome, (cartella, _, verifica, _) in self.librerie.items():
            oggetti = ["finestra"] + piantati.get(nome, [])
            if orologio and nome == "brelto_shell":
                oggetti.append(check_timers.OROLOGIO[:-len(".cpp.o")])
            righe.append(f"libreria\t{nome}\t{cartella}\t{self.archivio(nome, oggetti)}\t{verifica}\t")
        (prova / "strati.txt").write_text("\n".join(righe) + "\n", encoding="utf-8")
        uscita = io.StringIO()
        with contextlib.redirect_stdout(uscita):
            codice = check_timers.main(prova, NM)
        return codice, uscita.getvalue().splitlines()

    def test_the_program_keeps_no_timer_outside_the_windows_clock(self):
        uscita = io.StringIO()
        with contextlib.redirect_stdout(uscita):
            codice = check_timers.main(BUILD, NM)
        self.assertEqual((codice, uscita.getvalue()), (0, ""))

    def test_libraries_with_the_clock_alone_pass(self):
        self.assertEqual(self.controlla(), (0, []))

    def test_each_kind_of_real_time_timer_in_any_library_of_the_program_fails_the_check(self):
        for libreria in self.librerie:
            codice, righe = self.controlla({libreria: ["timer"]})
            with self.subTest(libreria=libreria):
                self.assertEqual(codice, 1)
                for riga in righe:
                    self.assertTrue(riga.startswith(f"lib{libreria}.a(timer.cpp.o): a timer outside the windows' "
                                                    "clock: "), righe)
            for _, uso, simbolo in TIMER:
                with self.subTest(libreria=libreria, uso=uso):
                    self.assertTrue(any(simbolo in riga for riga in righe), righe)

    def test_without_the_clock_seen_nothing_was_read(self):
        self.assertEqual(self.controlla(orologio=False),
                         (1, [f"{check_timers.OROLOGIO} not seen using its real-time timer: nothing was read"]))


if __name__ == "__main__":
    unittest.main()
