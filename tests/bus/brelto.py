"""The program under test on the accessibility bus: `brelto` of the build,
with private folders holding the sample plant, and the bench that serves the
simulated panel and console board.

    with bus.Session() as s:
        bench = brelto.Bench(s, panel=True)     # before the program: the plant points at its panel
        p = brelto.start(s, bench)              # the plant first in "Apri recenti"
        brelto.open_plant(s, p)                 # File > Apri recenti > 1, by keys
        ...
        p.close()                               # as the user closes it; no sanitizer report

CTest gives the programs' paths (BRELTO_PROGRAMMA, BRELTO_BANCO); run by hand,
the debug build's are used.
"""

import os
import re

import bus

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(SOURCE, "build", "debug")
PROGRAM = os.environ.get("BRELTO_PROGRAMMA") or os.path.join(BUILD, "src", "brelto")
BENCH = os.environ.get("BRELTO_BANCO") or os.path.join(BUILD, "tests", "brelto_banco")
PLANT = "villa_bianchi.fc5"
PLANT_TITLE = "Villa Bianchi - Via dei Mille 12, Treviso"  # its description, in the main window's title
TITLE = "Configuratore KADO Vers. 5.40"
# The console's pages for the bench's board, of a firmware that has them all,
# and the request the console polls the board with while each shows.
CONSOLE_PAGES = ["Configurazione centrale", "Controllo alimentazione", "Sensori base KADO", "Conf. sensori RF",
                 "Connessioni LAN", "Conf. utenti accessi", "Dati Antimalore", "Statistiche"]
CONSOLE_POLLS = {"Configurazione centrale": "R", "Controllo alimentazione": "S", "Sensori base KADO": "T",
                 "Conf. sensori RF": "U", "Connessioni LAN": "L", "Conf. utenti accessi": "A",
                 "Dati Antimalore": "F", "Statistiche": "C"}


def _sanitizers(session):
    """The sanitizers' options for a program of the build: the leaks the tests
    accept (tests/lsan.supp), suppressed by LeakSanitizer, and the exit code
    of a leak report; the leaks inside the accessibility stack's system
    libraries (tests/bus/lsan.supp) the harness judges itself
    (bus.sanitizer_failure)."""
    return {"LSAN_OPTIONS": f"suppressions={os.path.join(SOURCE, 'tests', 'lsan.supp')}:{bus.LEAK_OPTIONS}"}


class Bench:
    """brelto_banco serving the simulated panel and/or console board on free
    ports of 127.0.0.1, ended with the session (or by stop()). `enabled`:
    the panel reports its configuration and maintenance enabled once the
    link is up (the panel's commands and the black box need it)."""

    def __init__(self, session, panel=True, board=False, enabled=False):
        what = [w for w, on in (("centrale", panel), ("scheda", board), ("abilitata", enabled)) if on]
        self.session = session
        self.proc = session.run_helper("banco", [BENCH, "servi", *what], env=_sanitizers(session))
        line = session.read_line(self.proc, "the bench to listen")
        m = re.match(r"centrale (\d+) scheda (\d+)", line)
        if not m:
            raise bus.BusError(f"the bench did not start: {line!r}; {self.log()}")
        self.panel_port, self.board_port = int(m.group(1)), int(m.group(2))

    def log(self):
        with open(os.path.join(self.session.dir, "banco.log"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def requests(self, letter):
        """How many requests of this letter (the console's polls: "T" the
        inputs, "S" the power, "C" the counters...) the board has received."""
        return len(re.findall(rf"the board receives {re.escape(letter)}", self.log()))

    def await_polls(self, letter, n):
        """Waits until the console has handled `n` more replies to its polls
        `letter` (it sends a poll only once it has handled the reply to the
        one before), and for what they made heard."""
        start = self.requests(letter)
        self.session.wait_for(lambda: self.requests(letter) > start + n,
                              lambda: f"{n} polls {letter!r} of the console; the board answered "
                              f"{self.requests(letter) - start}")
        self.session.settle()

    def set_data(self, letter, data):
        """Gives the board's replies to the measuring request `letter` ("T":
        the inputs, "S": the power) new data from the next one on."""
        self.proc.stdin.write(f"{letter} {data}\n".encode())
        self.proc.stdin.flush()
        answer = self.session.read_line(self.proc, f"the bench to take the board's new {letter} data").strip()
        if answer != "ok":
            raise bus.BusError(f"the bench refused the board's {letter} data {data!r}: {answer!r}")

    def stop(self):
        """Ends the bench as its starter does, by closing its input; it must
        end well, with no report of the sanitizers."""
        self.proc.stdin.close()
        code = self.proc.wait(self.session.timeout)
        failure = bus.sanitizer_failure(self.log(), code)
        if failure:
            raise bus.BusError(f"the bench: {failure}")


def data_folder(session):
    return os.path.join(session.env["XDG_DATA_HOME"], "brelto", "dati")


def start_with_plant(session, enabled=False):
    """The program with the sample plant open, beside the bench's panel and
    board (`enabled`: as Bench's): (program, bench)."""
    bench = Bench(session, panel=True, board=True, enabled=enabled)
    program = start(session, bench)
    open_plant(session, program)
    return program, bench


def start(session, bench=None, env=None):
    """Writes the sample plant into the private data folder (its panel on the
    bench's port, when there is a bench), lists it first among the recent
    files of the private INI file, and starts `brelto`."""
    folder = data_folder(session)
    os.makedirs(folder, exist_ok=True)
    plant = os.path.join(folder, PLANT)
    port = [str(bench.panel_port)] if bench is not None else []
    helper = session.run_helper("impianto", [BENCH, "impianto", plant, *port], env=_sanitizers(session))
    if helper.wait(session.timeout) != 0:
        raise bus.BusError(f"the sample plant was not written (log in {session.dir}/impianto.log)")
    config = os.path.join(session.env["XDG_CONFIG_HOME"], "brelto")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "brelto.ini"), "w", encoding="utf-8") as ini:
        ini.write(f"[FileRecenti]\n1={plant}\n")
    extra = _sanitizers(session)
    extra.update(env or {})
    program = session.launch([PROGRAM], env=extra, name="brelto")
    program.plant = plant
    return program


def menu_keys(session, program, *steps):
    """Goes through menus with keys: each step is a key and the menu item it
    makes show (None for the last, whose effect the caller waits for). Each
    key waits for its menu to show, so that on a loaded machine the next key
    does not reach the program before the menu it is meant for."""
    for key, item in steps:
        if item is None:
            session.keys(key)
        else:
            session.keys(key, until=lambda item=item: item_showing(program, item))


def item_showing(program, name):
    """Whether a menu item named `name` shows (its menu is open)."""
    return any(n.showing for n in program.root.find_all(name, "menu item", showing=True))


def status(program, ending):
    """The main window's status label that ends with `ending`, if it shows."""
    return next((l for l in program.find_all(role="label", within=program.main) if l.name.endswith(ending)), None)


def open_link(session, program, until=None):
    """Opens the link to the bench's panel with the keys alone (Connessione >
    Apri connessione > TCP/IP > Primaria > Diretta) and waits until the
    status bar says it is up (or for `until`). Returns the events heard
    since the last key."""
    menu_keys(session, program, ("alt+c", "Apri connessione"), ("a", "TCP/IP"), ("t", "Primaria"), ("p", "Diretta"))
    return session.keys("d", until=until or (lambda: status(program, ": Attiva")))


def open_plant(session, program):
    """Opens the sample plant with the keys alone: File > Apri recenti > 1."""
    menu_keys(session, program, ("alt+f", "Apri recenti"), ("r", "1 " + program.plant), ("1", None))
    session.wait_for(lambda: any(w.name.endswith(PLANT_TITLE) for w in program.windows()),
                     lambda: f"the plant to open; the windows are {[w.name for w in program.windows()]}")


def open_console(session, program):
    """Opens the service console with the keys alone (Utility > Collegamento a
    Console KADO > TCP > Diretta): it connects to the bench's board and shows,
    active, with every page once the board's first reply has told it the
    board's firmware (before it, the pages of an older board show). Returns
    its window."""
    menu_keys(session, program, ("alt+u", "Collegamento a Console KADO"), ("c", "TCP"), ("t", "Diretta"))
    session.keys("d", until=lambda: console_window(program, active=True))
    console = console_window(program)
    session.wait_for(lambda: page_names(program, console) == CONSOLE_PAGES,
                     lambda: f"every page of the console; its tabs are {page_names(program, console)}")
    return console


def open_editor(session, program):
    """Opens the configuration editor with the keys alone (Programmazione >
    Tabella di configurazione): it shows, active. Returns its window."""
    menu_keys(session, program, ("alt+p", "Tabella di configurazione"))
    session.keys("t", until=lambda: program.windows()[0] != program.main and "active" in program.windows()[0].states)
    return program.windows()[0]


def open_states(session, program):
    """From the main window, with the keys alone: the link to the bench's
    panel (Connessione > Apri connessione > TCP/IP > Primaria > Diretta), then
    the states page (Utility > Stati), active. Returns its window."""
    open_link(session, program)
    menu_keys(session, program, ("alt+u", "Stati"))
    session.keys("s", until=lambda: program.windows()[0].name.endswith(" - Pagina stati")
                 and "active" in program.windows()[0].states)
    return program.windows()[0]


def page_names(program, window):
    """The names of the page tabs that show in `window`, in their order."""
    return [t.name for t in program.find(role="page tab list", within=window).children if t.showing]


def console_window(program, active=False):
    """The console's window when it shows (and is active, if asked), else None."""
    return next((w for w in program.windows()
                 if w.name.endswith(" - Console") and (not active or "active" in w.states)), None)


def current_tab(program, within=None):
    """The name of the selected page tab of the first page tab list in `within`."""
    tabs = program.find(role="page tab list", within=within)
    return next((t.name for t in tabs.children if "selected" in t.states), None)


def close_answering_no(session, program):
    """Closes the main window; if the program asks whether to save (what the
    user or the panel's link changed), answers "No" by keys. It must end
    well, with no report of the sanitizers."""
    before = set(program.windows())
    program.close_window(program.main.name)
    session.wait_for(lambda: not program.running() or any(w not in before for w in program.windows()),
                     "the program to end or to ask whether to save")
    if program.running():
        for _ in range(10):
            said = bus.focus_heard(session.keys("Tab", until="focus"))
            if said and said[-1].name == "No":
                break
        session.keys("space")
    code = program.proc.wait(session.timeout)
    out = program.output()
    # A leak wholly inside the accessibility stack's libraries (libdbus-1,
    # now and then) is theirs, as everywhere in the harness.
    failure = bus.sanitizer_failure(out, code)
    if failure:
        raise bus.BusError(f"{program.name}: {failure}")
