"""The console's pages turned on its tab bar, heard as a screen reader hears
them on the accessibility bus: with the keyboard on the tabs, Ctrl+Tab turns
forwards through every page and round to the first, Ctrl+Shift+Tab back,
End to the last and Home to the first; each turn is heard once, as the focus
on the new page's tab, by the page's name. Then Tab goes on into the page."""

import unittest

import brelto
import bus

PAGES = brelto.CONSOLE_PAGES


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class PagineConsole(unittest.TestCase):
    def test_ogni_pagina_girata_sulle_schede_si_sente_una_volta_col_suo_nome(self):
        s = session
        bench = brelto.Bench(s, panel=False, board=True)
        p = brelto.start(s, bench)
        brelto.open_plant(s, p)
        console = brelto.open_console(s, p)
        # A board of a recent firmware: every page of the console, once its
        # first reply has told the console the board's firmware.
        self.assertEqual(brelto.page_names(p, console), PAGES)
        # The console opens on its first page, the keyboard on its tab.
        self.assertEqual(brelto.current_tab(p, console), PAGES[0])
        focus = s.focused()
        self.assertEqual((focus.role, focus.name), ("page tab", PAGES[0]))

        n = len(PAGES)
        turns = [("ctrl+Tab", PAGES[(i + 1) % n]) for i in range(n)]
        turns += [("ctrl+shift+Tab", PAGES[-i % n]) for i in range(1, n + 1)]
        turns += [("End", PAGES[-1]), ("Home", PAGES[0]), ("End", PAGES[-1]), ("ctrl+Tab", PAGES[0])]
        for key, page in turns:
            with self.subTest(key=key, page=page):
                heard = s.keys(key, until=lambda page=page: brelto.current_tab(p, console) == page)
                said = bus.focus_heard(heard)
                self.assertEqual([(w.role, w.name) for w in said], [("page tab", page)],
                                 f"{key} to {page!r}: the focus heard was {said}; heard:{bus.brief(heard)}")
                focus = s.focused()
                self.assertEqual((focus.role, focus.name), ("page tab", page))

        # The user goes on into the page shown, then closes the program.
        heard = s.keys("Tab", until="focus")
        self.assertEqual([w.name for w in bus.focus_heard(heard)], ["MAC"])
        p.close()
        bench.stop()


if __name__ == "__main__":
    unittest.main()
