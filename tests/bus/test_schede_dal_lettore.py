"""A screen reader's press of a page tab (the AT-SPI action of the tab) turns
the page as the user does, on every window with pages: the configuration
editor, the service console and the states page. From a control of the page
the keyboard goes to the new page's tab, heard once by the page's name, and
Tab goes on into the page shown; a press from the tabs turns back, heard
once. The user goes on and closes the program. Two test methods, a program
each, which CTest runs side by side (bus.schede_dal_lettore.<part>)."""

import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class SchedeDalLettore(unittest.TestCase):
    def press(self, p, window, page, why):
        """The reader presses the tab of `page`: heard once, by its name, and
        the keyboard is on the tabs."""
        s = session
        tabs = p.find(role="page tab list", within=window)
        tab = p.find(page, "page tab", within=tabs)
        self.assertGreater(bus.Atspi.Action.get_n_actions(tab.acc), 0, f"{why}: {page!r} has no action")
        s.mark()
        bus.Atspi.Action.do_action(tab.acc, 0)
        s.wait_for(lambda: any(e.is_focus for e in s.heard(settle=False)),
                   lambda: f"{why}: a move of the focus after the press of {page!r};{bus.brief(s.heard(False))}")
        heard = s.heard()
        said = [(w.role, w.name) for w in bus.focus_heard(heard)]
        self.assertEqual(len(said), 1, f"{why}: the press of {page!r} heard {said};{bus.brief(heard)}")
        self.assertIn(said[0][0], ("page tab", "page tab list"), f"{why}: {said}")
        self.assertEqual(said[0][1], page, f"{why}: {said}")
        focus = s.focused()
        self.assertTrue(focus is not None and focus.role in ("page tab", "page tab list"),
                        f"{why}: the keyboard is on {focus!r}, not on the tabs")

    def into_page(self, why):
        """Tab from the tab: the keyboard goes into the page, heard."""
        heard = session.keys("Tab", until="focus")
        said = bus.focus_heard(heard)
        self.assertTrue(said, f"{why}: Tab from the tab heard nothing;{bus.brief(heard)}")
        self.assertNotIn(said[0].role, ("page tab", "page tab list"), f"{why}: {said}")
        return said[0]

    def begin(self):
        """The program with the sample plant open, beside the bench's panel and board."""
        self.p, self.bench = brelto.start_with_plant(session)
        return self.p

    def test_editor_e_console(self):
        s = session
        p = self.begin()

        # The editor, from its sensors page's element selector, then the
        # console, from its first page's first control; each opened from the
        # main window.
        for name, open_window, where in (("editor", brelto.open_editor, "a field"),
                                         ("console", brelto.open_console, "a control")):
            p.activate(p.main.name)
            window = open_window(s, p)
            s.keys("Tab", until="focus")
            pages = brelto.page_names(p, window)
            self.press(p, window, pages[2], f"{name}, from {where}")
            self.into_page(name)
            s.keys("shift+Tab", until="focus")
            self.press(p, window, pages[0], f"{name}, from the tabs")
        p.close()
        self.bench.stop()

    def test_pagina_stati(self):
        # The states page, opened on its grid.
        s = session
        p = self.begin()
        stati = brelto.open_states(s, p)
        pages = brelto.page_names(p, stati)
        self.assertIn(s.focused().role, ("table", "table cell"))
        self.press(p, stati, pages[2], "states page, from the grid")
        self.assertEqual(self.into_page("states page").role, "table")
        s.keys("shift+Tab", until="focus")
        self.press(p, stati, pages[0], "states page, from the tabs")

        # The user goes on: into the grid, and closes the program.
        self.assertEqual(self.into_page("states page").role, "table")
        p.close()
        self.bench.stop()


if __name__ == "__main__":
    unittest.main()
