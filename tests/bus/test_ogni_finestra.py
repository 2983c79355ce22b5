"""Every window the program can show, met on the accessibility bus with the
keys alone, as a screen reader user meets it: opened by its keys, Tab goes
once round it (round every page of a window with pages) and each control it
reaches is named, on one line, by a name no other control of that page has;
then it is closed (chiudi: Escape, a dialog as by its Cancel) and the
keyboard is back in the window it was opened from, on the control it was on.
The main window stays.

Each test method tours a part (a window and those opened from it, or a share
of the editor's pages) in a program of its own, and CTest runs each as a test
of its own (bus.ogni_finestra.<part>), side by side.

Two windows are left to the in-process test of every window
(tests/avvio/test_ogni_finestra.cpp): the black box, which needs the panel's
enables (`Bench(enabled=True)` gives them: Orca's test of the live panel's
windows hears it), and a file transfer's progress window, which needs a
transfer the bench does not serve."""

import os
import pty
import re
import unittest

import brelto
import bus

# Roles of the rows and cells of a view: the control Tab reaches is the view.
ITEMS = ("table cell", "list item", "tree item", "table row", "table column header")


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class OgniFinestra(unittest.TestCase):
    # -- what the keyboard has

    def focused(self):
        """The control that has the keyboard: a view, not its row."""
        node = session.focused()
        while node is not None and node.role in ITEMS:
            node = node.parent
        return node

    def heard_focus(self, heard):
        """The control a key left the keyboard on: the last one heard taking
        it (a view for its row), else the one that has it."""
        said = bus.focus_heard(heard)
        node = said[-1].node if said else None
        while node is not None and node.role in ITEMS:
            node = node.parent
        return node if node is not None and "focused" in node.states else self.focused()

    @staticmethod
    def stop(node):
        """One stop of the Tab order: a tab bar is one, whether the focus is
        told on it or on its current tab."""
        if node.role == "page tab" and node.parent is not None and node.parent.role == "page tab list":
            return node.parent.key
        return node.key

    def active(self):
        return next((w for w in self.p.windows() if "active" in w.states), None)

    def tour(self, where):
        """Tab from the control that has the keyboard once round its window:
        every control reached is named, and by a name no other has."""
        s = session
        node = self.focused()
        self.assertIsNotNone(node, f"{where}: nothing has the keyboard")
        first = self.stop(node)
        stops = []  # (role, name) of each control, in order
        seen = set()
        while True:
            seen.add(self.stop(node))
            stops.append((node.role, node.name))
            heard = s.keys("Tab", until="taken")
            node = self.heard_focus(heard)
            self.assertIsNotNone(node, f"{where}: Tab from {stops[-1]} left nothing with the keyboard;"
                                       f"{bus.brief(heard)}")
            if self.stop(node) == first:
                break
            self.assertNotIn(self.stop(node), seen, f"{where}: Tab goes round {stops} without coming back to {stops[0]}, "
                                             f"now on [{node.role}] {node.name!r}")
            self.assertLess(len(stops), 120, f"{where}: no end to the Tab order")
        names = [name for _, name in stops]
        for role, name in stops:
            with self.subTest(where=where, control=f"[{role}] {name!r}"):
                self.assertTrue(name.strip(), f"{where}: a [{role}] without a name among {stops}")
                self.assertIsNone(re.search("[\n\r\u2028\u2029]", name), f"{where}: a name on more lines")
        for name in sorted(set(names)):
            with self.subTest(where=where, name=name):
                self.assertEqual(names.count(name), 1, f"{where}: {name!r} names two controls: {stops}")

    def tab_to(self, name, role="push button"):
        """Tab on until the control named `name` has the keyboard."""
        for _ in range(120):
            node = self.focused()
            if node is not None and node.name == name and node.role == role:
                return node
            session.keys("Tab", until="taken")
        self.fail(f"Tab never reached [{role}] {name!r}")

    def current_tab(self, window):
        """The page shown: its selected tab (a stock tab bar marks none: its
        name is then the current tab's)."""
        return brelto.current_tab(self.p, window) or self.p.find(role="page tab list", within=window).name

    def turn_to(self, window, page):
        """Ctrl+Tab until `page` is shown, or Ctrl+Shift+Tab when it is
        fewer pages back."""
        tabs = brelto.page_names(self.p, window)
        forwards = (tabs.index(page) - tabs.index(self.current_tab(window))) % len(tabs)
        key = "ctrl+Tab" if forwards <= len(tabs) - forwards else "ctrl+shift+Tab"
        for _ in tabs:
            shown = self.current_tab(window)
            if shown == page:
                return
            session.keys(key, until=lambda shown=shown: self.current_tab(window) != shown)
        self.assertEqual(self.current_tab(window), page)

    def pages(self, window, where, which=None):
        """Tours the pages `which` (their indexes; every one when None) of a
        window with pages, each turned to by Ctrl+Tab from inside the page
        before."""
        tabs = brelto.page_names(self.p, window)
        for i in range(len(tabs)) if which is None else which:
            self.turn_to(window, tabs[i])
            self.tour(f"{where}, page {tabs[i]!r}")

    def menu(self, key):
        """A key that opens a menu (Alt and its letter, or an item's letter
        that opens a submenu): the focus on its item heard, the menu's items
        laid out before the next key."""
        session.keys(key, until="focus")
        if self.focused() is not None and self.focused().role == "menu item":
            session.wait_for(lambda: all(i.extents[2] > 0 for i in self.focused().parent.children if i.showing),
                             f"the menu opened by {key}")

    # -- a window opened and closed

    def opened(self, keys, title):
        """Presses `keys`, the last of which opens a window (titled `title`,
        a text or a regex, when given); returns the new window, once it is
        active, and where the keyboard was before."""
        s = session
        came_from = (self.active(), self.focused())
        before = set(self.p.windows())
        for k in keys[:-1]:
            self.menu(k)

        def new_window():
            return next((w for w in self.p.windows() if w not in before and "active" in w.states), None)
        if callable(keys[-1]):  # what a window manager does, not a key
            s.mark()
            keys[-1]()
            s.wait_for(new_window, "a window to open")
        else:
            s.keys(keys[-1], until=new_window)
        window = new_window()
        # The keyboard in it.
        s.wait_for(lambda: self.focused() not in (None, came_from[1]), f"the keyboard in {window!r}")
        if title is not None:
            matches = title.search(window.name) if isinstance(title, re.Pattern) else window.name == title
            self.assertTrue(matches, f"{window!r} opened, not {title!r}")
        return window, came_from

    def chiudi(self, window, came_from, where):
        """Closes the window as its user does: Escape, where closing it ends,
        cancels, writes and drops nothing (a dialog as by its Cancel); the
        keyboard is back where it was. A window whose closing ends, cancels,
        writes or drops something keeps Escape for its controls: Escape leaves
        it open, and the user closes it as a window manager's close button does."""
        s = session
        if where in ("editor", "PLC editor", "states page", "console", "console data scope"):
            kept = self.focused()
            s.keys("Escape", until="taken")
            self.assertIn(window, self.p.windows(), f"{where}: Escape closes it")
            self.assertEqual(self.focused(), kept, f"{where}: Escape moves the keyboard")
            s.mark()
            self.p.close_window(window.name)
            s.wait_for(lambda: window not in self.p.windows(), f"{where} to close by its title bar")
            heard = s.heard()
        else:
            heard = s.keys("Escape", until=lambda: window not in self.p.windows())
        back_window, back_control = came_from
        self.assertEqual(self.active(), back_window, f"{where}: the keyboard is not back in its window;"
                                                     f"{bus.brief(heard)}")
        if back_control is not None:
            self.assertEqual(self.focused(), back_control, f"{where}: the keyboard is not back on its control;"
                                                           f"{bus.brief(heard)}")

    def window_tour(self, keys, title, where, pages=False, inside=None):
        """Opens a window by its keys, tours it (`pages`: True, every page;
        a range of their indexes, those; None, none: the windows opened from
        it are what is toured), runs `inside` (the windows opened from it),
        closes it."""
        window, came_from = self.opened(keys, title)
        if pages is False:
            self.tour(where)
        elif pages is not None:
            self.pages(window, where, None if pages is True else pages)
        if inside is not None:
            inside(window)
        self.chiudi(window, came_from, where)

    # -- the program, started and ended

    def begin(self, link=False):
        """The program with the sample plant open, beside the bench's panel
        and board; with `link`, the panel link up (the windows of the live
        panel can be opened)."""
        self.p, self.bench = brelto.start_with_plant(session)
        if link:
            self.link_up()
        return self.p

    def link_up(self):
        p = self.p
        brelto.open_link(session, p, until=lambda: p.find_all(re.compile("^Periferica UP"), "label", within=p.main))

    def end(self):
        """Closes the main window as the user does, "No" to the question
        whether to save what the panel's link changed when it asks: the
        program ends well, and the bench."""
        s, p = session, self.p
        before = set(p.windows())
        p.close_window(p.main.name)
        question = s.wait_for(lambda: not p.running() or next(
            (w for w in p.windows() if w not in before and "active" in w.states), None),
            "the program to end or ask whether to save")
        if question is not True:
            self.tab_to("No")
            s.keys("space")
        p.ended()
        self.bench.stop()

    # -- the tests, a part each

    def test_finestra_principale(self):
        s = session
        p = self.begin(link=True)
        main = p.main
        # The keyboard in the main window's message list, the windows opened from there.
        s.keys("Tab", until=lambda: (self.focused() or main).role == "list")
        self.tour("main window")
        self.window_tour(["alt+h", "question"], None, "about box")
        # The main window never closes by Escape.
        s.keys("Escape", until="taken")
        self.assertTrue(main.showing)
        self.end()

    # The configuration editor: its twenty pages two a test, then the
    # windows opened from its pages.
    EDITOR = (["alt+p", "t"], re.compile(" - Impianto: "))

    def editor_pages(self, first, last):
        """The editor's pages `first` to `last` (from 1) toured."""
        self.begin()
        self.window_tour(*self.EDITOR, "editor", pages=range(first - 1, last))
        self.end()

    def test_editor_pagine_1_2(self):
        self.editor_pages(1, 2)

    def test_editor_pagine_3_4(self):
        self.editor_pages(3, 4)

    def test_editor_pagine_5_6(self):
        self.editor_pages(5, 6)

    def test_editor_pagine_7_8(self):
        self.editor_pages(7, 8)

    def test_editor_pagine_9_10(self):
        self.editor_pages(9, 10)

    def test_editor_pagine_11_12(self):
        self.editor_pages(11, 12)

    def test_editor_pagine_13_14(self):
        self.editor_pages(13, 14)

    def test_editor_pagine_15_16(self):
        self.editor_pages(15, 16)

    def test_editor_pagine_17_18(self):
        self.editor_pages(17, 18)

    def test_editor_pagine_19_20(self):
        self.editor_pages(19, 20)

    def editor_windows(self, windows, print_choice=False):
        """The editor opened, and from its pages the windows of `windows`
        ((page, button, title, where) each), opened by their buttons; with
        `print_choice`, the print button's, out of the Tab order, by its
        access key."""
        def editor(window):
            for page, button, title, where in windows:
                self.turn_to(window, page)
                self.tab_to(button)
                self.window_tour(["space"], title, where)
            if print_choice:
                self.window_tour(["alt+p"], "Output Options", "print choice")
        self.begin()
        self.window_tour(*self.EDITOR, "editor", pages=None, inside=editor)
        self.end()

    def test_finestre_dell_editor_1(self):
        # The usage lists of a sensor, an output and an area.
        self.editor_windows((
            ("sensori", "utilizzo", re.compile("^Utilizzo del sensore"), "usage of a sensor"),
            ("uscite", "utilizzo", re.compile("^Utilizzo dell'uscita"), "usage of an output"),
            ("aree", "utilizzo", re.compile("^Utilizzo dell'area"), "usage of an area")))

    def test_finestre_dell_editor_2(self):
        # The sensor allocation.
        self.editor_windows((
            ("concentratori", "Verifica allocazione sensori", re.compile("Allocazione sensori$"),
             "sensor allocation"),))

    def test_finestre_dell_editor_3(self):
        # The new password, the print choice.
        self.editor_windows((("utenti KADO", "Genera nuova password", None, "new password"),), print_choice=True)

    def test_editor_plc(self):
        self.begin()
        self.window_tour(["alt+p", "p"], re.compile("Programmazione PLC$"), "PLC editor")
        self.end()

    # The live panel's windows.

    # The states page, its nine pages three a test.
    def states_pages(self, first, last):
        self.begin(link=True)
        self.window_tour(["alt+u", "s"], re.compile("Pagina stati$"), "states page", pages=range(first - 1, last))
        self.end()

    def test_pagina_stati_1_3(self):
        self.states_pages(1, 3)

    def test_pagina_stati_4_6(self):
        self.states_pages(4, 6)

    def test_pagina_stati_7_9(self):
        self.states_pages(7, 9)

    def test_finestre_della_centrale(self):
        self.begin(link=True)
        with open(os.path.join(brelto.data_folder(session), "villa_bianchi_Allarmi.txt"), "a", encoding="utf-8"):
            pass
        self.window_tour(["alt+u", "a"], re.compile("Lista allarmi$"), "alarm list")
        self.window_tour(["alt+u", "t"], re.compile("Storico Allarmi$"), "alarm history")
        self.window_tour(["alt+u", "d"], None, "frame trace")
        self.end()

    # The console, its eight pages in three parts; then from it the
    # calibration, its data scope and the date and time box.
    CONSOLE = (["alt+u", "c", "t", "d"], re.compile(" - Console$"))

    def test_console_pagine_1_3(self):
        p = self.begin()
        self.window_tour(*self.CONSOLE, "console", pages=range(0, 3))
        # The tour has left each field of the board's parameters as it was:
        # nothing changed, so closing the main window asks nothing and the
        # program ends, well.
        before = set(p.windows())
        p.close_window(p.main.name)
        ended = session.wait_for(lambda: not p.running() or next(
            (w for w in p.windows() if w not in before and "active" in w.states), None),
            "the program to end or ask whether to save")
        self.assertIs(ended, True, f"closing asked after a tour that typed nothing: {ended}")
        p.ended()
        self.bench.stop()

    def test_console_pagine_4_6(self):
        p = self.begin()

        def gateway(window):
            # A real change: a gateway typed and left on the first page.
            s = session
            self.turn_to(window, "Configurazione centrale")
            campo = p.find("gateway", role="text", within=window)
            s.click(campo)
            s.wait_for(lambda: "focused" in campo.states, "the gateway to take the keyboard")
            s.keys("ctrl+a", until="taken")
            s.type_text("10.4.4.4")
            s.wait_for(lambda: campo.value == "10.4.4.4", "the gateway typed")
            s.keys("Tab", until="focus")

        self.window_tour(*self.CONSOLE, "console", pages=range(3, 6), inside=gateway)
        # The console's value counted as a change: closing the main window
        # asks whether to save, a window too, whose Escape (Annulla) keeps the
        # program open; then "No", and the program ends, well.
        self.window_tour([lambda: p.close_window(p.main.name)], None, "save question")
        self.assertTrue(p.main.showing)
        self.end()

    def test_console_pagine_7_8(self):
        self.begin()
        self.window_tour(*self.CONSOLE, "console", pages=range(6, 8))
        self.end()

    def test_finestre_della_console(self):
        def console(window):
            self.turn_to(window, "Controllo alimentazione")
            self.tab_to("calibrazione")
            self.window_tour(["space"], "Calibrazione", "calibration")
            # A question: Escape answers No.
            self.turn_to(window, "Statistiche")
            self.tab_to("azzera contatori")
            self.window_tour(["space"], None, "question")
            # From its menus: the data scope of the panel's ports, the date and time box.
            self.window_tour(["alt+d", "k"], None, "console data scope")
            self.window_tour(["alt+c", "d"], "Impostazione data e ora per CA", "date and time box")
        self.begin()
        self.window_tour(*self.CONSOLE, "console", pages=None, inside=console)
        self.end()

    def test_porta_seriale_e_file(self):
        s = session
        self.begin()
        # The serial port dialog, with a port to choose (a pseudo-terminal).
        leader, follower = pty.openpty()
        ini = os.path.join(s.env["XDG_CONFIG_HOME"], "brelto", "brelto.ini")
        with open(ini, "a", encoding="utf-8") as f:
            f.write(f"\n[Impostazioni]\nPorteSeriali={os.ttyname(follower)}\n")
        self.window_tour(["alt+c", "a", "s"], "Selazione porta seriale", "serial port")
        os.close(leader)
        os.close(follower)
        # The file dialogs.
        self.window_tour(["alt+f", "n"], None, "new configuration")
        self.window_tour(["alt+f", "a"], None, "open file")
        self.end()


if __name__ == "__main__":
    unittest.main()
