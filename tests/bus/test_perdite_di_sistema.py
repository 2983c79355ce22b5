"""How the bus tests judge the sanitizers' reports of a program that has
ended: a leak made wholly inside the accessibility stack (tests/bus/lsan.supp:
the D-Bus library's, as the accessibility bridge's connection leaves one now
and then; Qt's AT-SPI bridge's, as the copy of a key it holds until the
registry answers when the program ends first) lets the test pass; a leak of
our code fails it, alone or beside such a leak. The leaks are real: planted by
the bench (brelto_banco perdi), a program of ours built under the sanitizers
with the options the bus tests give the program under test, and left by the
program itself on the bus; and written, as reports of every shape the judge
must tell apart."""

import os
import signal
import subprocess
import unittest

import brelto
import bus


def run(*leaks):
    """brelto_banco leaving `leaks`: its exit code and what it wrote."""
    env = dict(os.environ)
    env.update(brelto._sanitizers(None))
    r = subprocess.run([brelto.BENCH, "perdi", *leaks], env=env, capture_output=True, timeout=120)
    return r.returncode, r.stderr.decode(errors="replace")


def _processi(nome):
    """The PIDs of the processes whose command is `nome` (at most 15 characters)."""
    trovati = []
    for pid in os.listdir("/proc"):
        try:
            with open(f"/proc/{pid}/comm", encoding="utf-8") as f:
                if f.read().strip() == nome[:15]:
                    trovati.append(int(pid))
        except (OSError, ValueError):
            pass
    return trovati


def _della_sessione(pid, session):
    """Whether a process runs on this session's display and buses."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            env = f.read().split(b"\0")
    except OSError:
        return False
    return f"DISPLAY={session.env['DISPLAY']}".encode() in env


class PerditeDiSistema(unittest.TestCase):
    def test_perdite_vere(self):
        self.assertTrue(any(lib.library.startswith("libdbus-1.so") and lib.function is None and lib.offset is None
                            for lib in bus.system_leak_libraries()),
                        "tests/bus/lsan.supp names the D-Bus library")
        for leaks, fails, why in (((), False, "no leak"),
                                  (("dbus",), False, "a leak wholly inside libdbus-1"),
                                  (("nostra",), True, "a leak of ours"),
                                  (("nostra", "dbus"), True, "a leak of ours beside one inside libdbus-1")):
            with self.subTest(why):
                code, out = run(*leaks)
                failure = bus.sanitizer_failure(out, code)
                if fails:
                    self.assertIsNotNone(failure, f"{why} passed:\n{out}")
                    # The failure names our leak, by its frame in our code, and not libdbus's.
                    self.assertIn("1 leaks of the program", failure)
                    self.assertIn("banco.cpp", failure)
                    self.assertNotIn("libdbus-1.so", failure)
                else:
                    self.assertIsNone(failure, f"{why} failed: {failure}")
                    self.assertEqual(code, bus.LEAK_EXIT if leaks else 0, out)
                    self.assertEqual("ERROR: LeakSanitizer" in out, bool(leaks), out)

    def test_tasto_trattenuto_dal_ponte(self):
        # The real bridge of the system's libQt6Gui holds a key until the
        # accessibility registry answers its report; the program ends first
        # (stopped while the key and the close wait for it, the registry
        # stopped too, so that no answer comes): the copies of the key left
        # behind are the stack's by lsan.supp's line for the key filter. A new
        # build of libQt6Gui moves the filter: this fails until the line is
        # mended.
        with bus.Session() as s:
            p = brelto.start(s)
            titolo = p.main.name
            p.activate(titolo)
            s.keys("Escape", until="taken")  # the program has the keyboard and reports its keys
            registro = [pid for pid in _processi("at-spi2-registryd") if _della_sessione(pid, s)]
            self.assertTrue(registro, "the session's accessibility registry")
            fermi = [p.proc.pid] + registro
            try:
                for pid in fermi:
                    os.kill(pid, signal.SIGSTOP)
                s._xdotool("key", "--delay", "0", "Escape")
                p.close_window(titolo)
                os.kill(p.proc.pid, signal.SIGCONT)
                code = p.proc.wait(s.timeout)
            finally:
                for pid in fermi:
                    try:
                        os.kill(pid, signal.SIGCONT)
                    except ProcessLookupError:
                        pass
            out = p.output()
            self.assertIn("ERROR: LeakSanitizer", out, "the program kept no key: nothing shown")
            self.assertIn("libQt6Gui.so.6+0x436349", out)
            self.assertIsNone(bus.sanitizer_failure(out, code))

    def test_rapporti_scritti(self):
        # A report in any other frame of a system library than the listed
        # ones, an error of the sanitizers, a leak report the harness cannot
        # read, an exit code other than 0 fail: the rule lets through only
        # what it can see is the accessibility stack's.
        header = "==1==ERROR: LeakSanitizer: detected memory leaks\n\n"
        alloc = "    #0 0x7f in __interceptor_calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77\n"
        dbus = "    #1 0x7f  (/lib/x86_64-linux-gnu/libdbus-1.so.3+0x211bf)\n"
        for out, code, why in (
                (header + "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n" + alloc + dbus +
                 "    #2 0x7f in QObject::QObject() (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1)\n", bus.LEAK_EXIT,
                 "a leak through libdbus-1 from another library"),
                (header + "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n" + alloc, bus.LEAK_EXIT,
                 "a leak with the allocator's frame alone"),
                (header + "SUMMARY: AddressSanitizer: 8 byte(s) leaked in 1 allocation(s).\n", bus.LEAK_EXIT,
                 "a leak report without its leaks"),
                ("==1==ERROR: AddressSanitizer: heap-use-after-free\n" + dbus, bus.LEAK_EXIT, "an error of memory"),
                ("x.cpp:3:5: runtime error: signed integer overflow\n", 0, "undefined behaviour"),
                ("", 3, "an exit code of its own")):
            with self.subTest(why):
                self.assertIsNotNone(bus.sanitizer_failure(out, code), why)
        # A libdbus-1 leak's report with any exit code but the leak report's.
        out = header + "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n" + alloc + dbus
        self.assertIsNone(bus.sanitizer_failure(out, bus.LEAK_EXIT))
        self.assertIsNotNone(bus.sanitizer_failure(out, 1))

    def test_rapporti_del_ponte(self):
        # Reports as the program under test writes them on the bus, with the
        # system's libQt6Gui: Qt's AT-SPI bridge there is the stack's by its
        # functions' names, or by the one address of its key filter in this
        # very build of the library; the rest of libQt6Gui is not, nor is
        # anything with a frame of ours.
        header = "==1==ERROR: LeakSanitizer: detected memory leaks\n\n"
        new = "    #0 0x7f in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95\n"
        alloc = "    #0 0x7f in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
        gui = "/lib/x86_64-linux-gnu/libQt6Gui.so.6"

        def direct(size, *frames, first=new):
            return f"Direct leak of {size} byte(s) in 1 object(s) allocated from:\n" + first + "".join(
                f"    #{n} 0x7f {f}\n" for n, f in enumerate(frames, 1))

        # The bridge's copy of a key held until the registry answers, and the
        # key's text it holds, as the fast unwinder stops them.
        filtro = f" ({gui}+0x436349)"
        testo = ("Indirect leak of 20 byte(s) in 1 object(s) allocated from:\n" + alloc +
                 "    #1 0x7f in QArrayData::allocate(QArrayData**, long long, long long, long long, "
                 "QArrayData::AllocationOption) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1f72b2)\n"
                 "    #2 0xa2ead0e8f6875cff  (<unknown module>)\n")
        nostra = direct(24, "in Banco::Perdi() ../../tests/bus/banco.cpp:40", first=alloc)
        ponte = f"in QSpiAccessibleBridge::updateStatus() ({gui}+0x4306b0)"
        qtdbus = "in QDBusConnection::send(QDBusMessage const&) const (/lib/x86_64-linux-gnu/libQt6DBus.so.6+0x5e1f0)"
        # The same copy with full stacks (ASAN_OPTIONS=fast_unwind_on_malloc=0):
        # the program's own notify and main under it.
        intero = direct(88, filtro,
                        "in QCoreApplicationPrivate::sendThroughApplicationEventFilters(QObject*, QEvent*) "
                        "(/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1214b5)",
                        "in ApplicazioneBrelto::notify(QObject*, QEvent*) ../../src/main/applicazione.cpp:51",
                        "in main ../../src/avvio/main.cpp:22")
        for leaks, passes, why in (
                (direct(176, filtro) + testo + testo, True, "the bridge's held keys and their texts"),
                (direct(64, ponte, qtdbus), True, "a leak of the bridge, by its name, through Qt's D-Bus"),
                (direct(64, f"in AtSpiAdaptor::sendReply() ({gui}+0x41a000)"), True, "the bridge's adaptor"),
                (direct(88, filtro) + nostra, False, "a leak of ours beside the bridge's"),
                (direct(88, filtro) + testo + nostra.replace("Direct", "Indirect"), False,
                 "an indirect leak of ours beside the bridge's"),
                (intero, False, "the bridge's held key with frames of ours under it"),
                (testo, False, "a key's text with no leak holding it"),
                (direct(88, f" ({gui}+0x436350)"), False, "libQt6Gui unnamed, elsewhere than the key filter"),
                (direct(88, " (/opt/altro/libQt6Gui.so.6+0x436349)"), False,
                 "the key filter's address in another build of libQt6Gui"),
                (direct(88, f"in QGuiApplicationPrivate::processKeyEvent(QWindowSystemInterfacePrivate::KeyEvent*) "
                            f"({gui}+0x18f22a)"), False, "libQt6Gui, not its bridge"),
                (direct(88, "in QAccessibleWidget::QAccessibleWidget(QWidget*, QAccessible::Role, QString const&) "
                            "(/lib/x86_64-linux-gnu/libQt6Widgets.so.6+0x1c2000)"), False,
                 "a bridge's name in another library")):
            with self.subTest(why):
                failure = bus.sanitizer_failure(header + leaks, bus.LEAK_EXIT)
                if passes:
                    self.assertIsNone(failure, why)
                else:
                    self.assertIsNotNone(failure, why)
                    self.assertIn("leaks of the program", failure)


if __name__ == "__main__":
    unittest.main()
