"""The program closed while the console's data scope has the board relay the
panel's first LAN: the board is sent the selection of its own channel first,
as closing the console sends it, then the console's connection ends, and then
the program, well, with its main window's close."""

import re
import unittest

import brelto
import bus

SCOPE = "Visualizzazione Dati Trasmessi e Ricevuti dalla centrale"


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


def board_heard(bench):
    """What the bench's board has heard so far: each request (letter and
    channel) and the console leaving it, in order."""
    return re.findall(r"the board receives (\S+)|(the console leaves the board)", bench.log())


class ChiusuraDataScope(unittest.TestCase):
    def test_la_scheda_torna_al_suo_canale_prima_della_fine(self):
        s = session
        bench = brelto.Bench(s, panel=False, board=True)
        p = brelto.start(s, bench)
        brelto.open_plant(s, p)
        console = brelto.open_console(s, p)
        p.click_menu("DataScope", "KADO", within=console,
                     until=lambda: any(w.name == SCOPE for w in p.windows()))
        scope = p.window(SCOPE)
        s.click(p.find("LAN 1", role="radio button", within=scope))
        s.wait_for(lambda: ("R1", "") in board_heard(bench),
                   lambda: f"the board to relay LAN 1; it heard {board_heard(bench)}")

        p.close()
        heard = board_heard(bench)
        after = heard[heard.index(("R1", "")) + 1:]
        self.assertEqual(after[0], ("R0", ""), f"the board heard {after}")
        self.assertEqual(after[-1], ("", "the console leaves the board"), f"the board heard {after}")
        bench.stop()


if __name__ == "__main__":
    unittest.main()
