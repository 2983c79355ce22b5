"""The console's pages left open while the board is polled, as a screen reader
hears them on the accessibility bus: a value is heard again only when the
board's value changes. On every page, with the keyboard on the page's first
value (a screen reader says the focused control again at every change of
its name or description; on the parameters' page, its tab), several polls of a board whose values stay the
same change no name and no description and move no focus. The user goes on
through the pages and closes the program."""

import unittest

import brelto
import bus

CHANGES = ("object:property-change:accessible-name", "object:property-change:accessible-description")


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class ValoriConsole(unittest.TestCase):
    def test_un_valore_si_risente_solo_quando_cambia(self):
        s = session
        bench = brelto.Bench(s, panel=False, board=True)
        p = brelto.start(s, bench)
        brelto.open_plant(s, p)
        console = brelto.open_console(s, p)
        for page in brelto.CONSOLE_PAGES:
            with self.subTest(page=page):
                while brelto.current_tab(p, console) != page:
                    s.keys("ctrl+Tab", until="focus")
                # Into the page (the parameters' page: on its tab, since its
                # fields are the user's, not polled); its first values shown
                # (the page's first poll answered: a reception waiting is
                # listed then).
                focus = s.focused() if page == "Configurazione centrale" else \
                    bus.focus_heard(s.keys("Tab", until="focus"))[-1]
                bench.await_polls(brelto.CONSOLE_POLLS[page], 1)
                s.mark()
                bench.await_polls(brelto.CONSOLE_POLLS[page], 4)
                heard = s.heard()
                changes = [e for e in heard if e.kind in CHANGES]
                self.assertEqual([(e.kind, e.source) for e in changes][:12], [],
                                 f"{page}: {len(changes)} changes of names and descriptions in 4 polls "
                                 f"with the keyboard on {focus!r}")
                self.assertEqual(bus.focus_heard(heard), [], f"{page}:{bus.brief(heard)}")
                # Back to the tabs, to turn on.
                if page != "Configurazione centrale":
                    s.keys("shift+Tab", until=lambda: s.focused() is not None and s.focused().role == "page tab")

        p.close()
        bench.stop()


if __name__ == "__main__":
    unittest.main()
