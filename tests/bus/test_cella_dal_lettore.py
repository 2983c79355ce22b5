"""A cell of the editor's overview grid pressed by a screen reader's action
(AT-SPI DoAction "Press") while the keyboard is in the page's "descrizione"
field, a new description typed and not left: the field is left first (the
area's new description stored), then the pressed row becomes the current one
and the page shows its area, as a click on the row does; the keyboard stays
in the field. The cell keeps the stock "Toggle" beside the press. Saved with
Alt+S, the file holds the description typed; the program is closed."""

import os
import unittest

import brelto
import bus



def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


def actions(node):
    return [bus.Atspi.Action.get_action_name(node.acc, i) for i in range(bus.Atspi.Action.get_n_actions(node.acc))]


def action(node, name):
    """Does the action of `node` named `name` ("Press", "Toggle")."""
    names = actions(node)
    index = next((i for i, n in enumerate(names) if n.lower() == name.lower()), None)
    assert index is not None, f"{node!r} has no {name!r} among {names}"
    bus.Atspi.Action.do_action(node.acc, index)


def cell(grid, row, column):
    return bus.Node(bus.Atspi.Table.get_accessible_at(grid.acc, row, column))


class CellaDalLettore(unittest.TestCase):
    def test_la_cella_premuta_diventa_la_corrente_come_con_un_clic(self):
        s = session
        p = brelto.start(s)
        brelto.open_plant(s, p)
        editor = brelto.open_editor(s, p)
        tabs = p.find(role="page tab list", within=editor)
        action(p.find("aree", "page tab", within=tabs), "Press")
        s.wait_for(lambda: brelto.current_tab(p, editor) == "aree", "the areas' page")
        grid = p.find("griglia aree", role="table", within=editor)
        campo = p.find("descrizione", role="text", within=editor)
        first = campo.value

        # The keyboard in the field, a new description typed and not left.
        s.click(campo)
        s.wait_for(lambda: "focused" in campo.states, "the description to take the focus")
        s.keys("ctrl+a", until="taken")
        s.type_text("Soffitta")
        s.wait_for(lambda: campo.value == "Soffitta", "'Soffitta' typed")

        # The third row's description, pressed.
        target = cell(grid, 2, 1)
        names = actions(target)
        self.assertEqual(names[0].lower(), "press", names)
        self.assertIn("toggle", [n.lower() for n in names])
        wanted = target.name
        self.assertNotIn(wanted, ("", first, "Soffitta"))
        action(target, "Press")
        s.wait_for(lambda: campo.value == wanted, "the pressed row's area shown")
        s.settle()
        self.assertIn("selected", cell(grid, 2, 1).states)
        self.assertIn("focused", campo.states, "the keyboard stays in the field")
        rows = [cell(grid, r, 1).name for r in range(3)]
        self.assertEqual(rows[0], "Soffitta", f"the field left first, its text stored: {rows}")

        before = os.stat(p.plant).st_mtime_ns
        s.keys("alt+s", until=lambda: os.stat(p.plant).st_mtime_ns != before)
        with open(p.plant, "rb") as f:
            self.assertIn(b"Soffitta", f.read())
        p.close()


if __name__ == "__main__":
    unittest.main()
