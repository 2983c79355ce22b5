"""How the bus tests judge the sanitizers' reports of a program that has
ended: a leak made wholly inside the accessibility stack's system libraries
(tests/bus/lsan.supp: the D-Bus library's, as the accessibility bridge's
connection leaves one now and then) lets the test pass; a leak of our code
fails it, alone or beside such a leak. The leaks are real, planted by the
bench (brelto_banco perdi), a program of ours built under the sanitizers
with the options the bus tests give the program under test."""

import os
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


class PerditeDiSistema(unittest.TestCase):
    def test_perdite_vere(self):
        self.assertTrue(any(lib.startswith("libdbus-1.so") for lib in bus.system_leak_libraries()),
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


if __name__ == "__main__":
    unittest.main()
