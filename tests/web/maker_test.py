#!/usr/bin/env python3
"""The maker page in a real browser (Debian's chromium, headless, as
page_test.py drives the player page), served with the player page by the
page's own server.

usage: maker_test.py SITE_DIR TOOLS_JSON [unittest options]
TOOLS_JSON names the native programs and files the pages are compared with:
{"introcap", "introkit", "assetc", "songpack", "make_artwork", "module", "song_source",
"assets"}.
Exits 77 (skipped) when chromium, its driver or selenium is missing."""
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "host", "web"))
sys.path.insert(0, HERE)
import serve  # noqa: E402

from page_test import Browser, find_driver  # noqa: E402  (exits 77 without selenium)
from PIL import Image  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402
SITE = TOOLS = None


class Maker(Browser):
    """The maker page open in one chromium, downloads going to a folder."""

    def __init__(self, url, downloads):
        super().__init__(url)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})
        self.downloads = downloads

    def status(self):
        return self.driver.execute_script("return window.maker.status")

    def line(self, n):
        return self.driver.find_elements("css selector", "#lines input")[n - 1]

    def type_into(self, element, text):
        element.clear()
        element.send_keys(text)

    def load_song(self, path):
        self.driver.find_element("id", "song-file").send_keys(path)

    def downloaded(self, name, seconds=20):
        path = os.path.join(self.downloads, name)
        end = time.monotonic() + seconds
        while not os.path.exists(path):
            if time.monotonic() > end:
                raise AssertionError(f"no download {name}: {os.listdir(self.downloads)}")
            time.sleep(0.05)
        return path


def run(*args):
    return subprocess.run(list(args), capture_output=True, check=False)


def differing(shown, expected):
    """Pixels that differ between two pictures (all of them for another size)."""
    if shown.size != expected.size:
        return shown.size[0] * shown.size[1]
    return sum(1 for a, e in zip(shown.convert("RGB").getdata(), expected.convert("RGB").getdata()) if a != e)


def introcap_frame(folder, retrace, work):
    """introcap's frame of a kit folder's intro at a retrace, seed 0."""
    out = run(TOOLS["introcap"], "--kit", folder, "--seed", "0", "--frames", str(retrace),
              "--png-dir", work, "--max-seconds", str(retrace / 70 + 2),
              "--stdout", os.path.join(work, "out.txt"))
    assert out.returncode in (0, 3), out.stderr
    return Image.open(os.path.join(work, f"frame-{retrace:05d}.png"))


def player_wait(browser, what, predicate, seconds=30):
    """Waits for the player page's status (window.intro) in the current frame."""
    return Browser.wait(Player(browser.driver), what, predicate, seconds)


class Player(Browser):
    """The player page in a browser's current frame (its own, or the maker's preview)."""

    def __init__(self, driver):  # the browser is the maker's: nothing to start
        self.driver = driver


def canvas_at(browser, retrace):
    """The player page's canvas once it shows `retrace` or later: (retrace, picture)."""
    player_wait(browser, f"retrace {retrace}", lambda s: s["shownRetrace"] >= retrace)
    return browser.canvas()


def cover_of(browser):
    """The player page's cover: its name and its logo (the top band)."""
    name, url = browser.driver.execute_script(
        "return [document.getElementById('name').textContent,"
        "        document.getElementById('logo').toDataURL('image/png')];")
    return name, Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")


def downloaded_bytes(browser):
    """What the player page's INTRO.EXE link holds, fetched in the page."""
    text = browser.driver.execute_async_script(
        "const done = arguments[0];"
        "fetch(document.getElementById('download').href).then((r) => r.arrayBuffer()).then((b) => {"
        "  let s = ''; for (const c of new Uint8Array(b)) s += String.fromCharCode(c); done(btoa(s)); });")
    return base64.b64decode(text)


class MakerCase(unittest.TestCase):
    """The maker page served with the player page, and what its tests share."""

    @classmethod
    def setUpClass(cls):
        cls.server = serve.make_server(SITE)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_port}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def open(self):
        folder = tempfile.mkdtemp(prefix="maker-test-")
        self.addCleanup(shutil.rmtree, folder)
        browser = Maker(self.base + "maker/", folder)
        self.addCleanup(browser.close)
        browser.wait("the maker", lambda s: s["state"] == "ready")
        return browser, folder

    def fill_for_a_new_group(self, b):
        b.type_into(b.driver.find_element("id", "name"), "NIGHTFALL")
        b.type_into(b.driver.find_element("id", "tagline"), "PRESENTS")
        b.type_into(b.line(1), "NIGHTFALL IS HERE")
        b.type_into(b.line(2), "WITH ITS INTRO")
        credits = b.driver.find_elements("css selector", "#credit-lines input")
        b.type_into(credits[0], "Thanks for watching NIGHTFALL's first intro!")
        b.type_into(credits[1], "Made in the browser, 2027")

    def in_preview(self, b, action):
        b.driver.switch_to.frame(b.driver.find_element("css selector", "#preview-box iframe"))
        try:
            return action()
        finally:
            b.driver.switch_to.default_content()

    def sources_folder(self, b, folder, into="sources"):
        """The folder of sources the page downloads, unpacked in folder/into."""
        b.click("get-sources")
        archive = b.downloaded("NIGHTFALL.zip")
        with zipfile.ZipFile(archive) as opened:
            opened.extractall(os.path.join(folder, into))
        os.remove(archive)  # the next download has the same name
        return os.path.join(folder, into, "NIGHTFALL")


class MakerPage(MakerCase):
    def test_each_line_is_checked_as_it_is_typed(self):
        b, _ = self.open()
        cases = [
            # (line, typed, what is shown beside it)
            (3, "NOW EIGHTEEN CHARS", "line has 18 characters; at most 17 fit on the screen"),
            (4, "MAIL@HOME", "column 5: character '@' is not in the font"),
            (5, "lower case", ""),  # typed letters become capitals
        ]
        for line, typed, shown in cases:
            with self.subTest(typed):
                b.type_into(b.line(line), typed)
                s = b.status()
                self.assertIn(shown, s["faults"]["messages"][line - 1])
                self.assertEqual(bool(shown), bool(s["faults"]["messages"][line - 1]))
        self.assertEqual(b.line(5).get_attribute("value"), "LOWER CASE")
        # A broken line keeps the sources at the last good ones.
        good = b.status()["goodChanges"]
        b.type_into(b.line(3), "FIXED")
        b.type_into(b.line(4), "AGAIN")
        self.assertGreater(b.status()["goodChanges"], good)
        b.line(3).find_element("xpath", "..").find_element("tag name", "button").click()
        self.assertEqual(b.line(3).get_attribute("value"), "      FIXED      ")

        credit = b.driver.find_elements("css selector", "#credit-lines input")[0]
        b.type_into(credit, "x" * 80)
        self.assertIn("line has 80 characters; at most 79", b.status()["faults"]["credits"][0])
        b.type_into(credit, "Tr\u00e9s bien")
        self.assertIn("column 3: character 0xC3 is not printable ASCII", b.status()["faults"]["credits"][0])
        # The intro shows any even number of lines, two to a screen.
        b.click("add-pair")
        self.assertEqual(b.status()["faults"]["file"], "")
        b.click("remove-pair")
        self.assertEqual(b.status()["faults"]["file"], "")
        for _ in range(13):
            b.click("remove-pair")
        self.assertEqual(b.status()["faults"]["file"], "messages.txt: 0 message lines; the intro "
                                                      "shows them in pairs, an even number from 2 to 254")
        self.assertEqual(b.console_errors(), [])

    def test_a_song_is_kept_until_a_good_one_replaces_it(self):
        b, folder = self.open()
        broken = os.path.join(folder, "broken.txt")
        with open(TOOLS["song_source"]) as f:
            source = f.read().split("\n")
        # The first instrument line loses most of its bytes.
        at = next(i for i, l in enumerate(source) if l.startswith("instrument "))
        with open(broken, "w") as f:
            f.write("\n".join(source[:at] + ["instrument 1 E0 00 A8"] + source[at + 1:]))
        damaged = os.path.join(folder, "damaged.bin")
        with open(TOOLS["module"], "rb") as f:
            module = f.read()
        with open(damaged, "wb") as f:
            f.write(module[:1000])
        good = os.path.join(folder, "good.bin")
        with open(good, "wb") as f:
            f.write(module)

        cases = [
            # (file, shown, song in use after it)
            (broken, f"broken.txt:{at + 1}: ", "ours"),
            (good, "", "good.bin"),
            (damaged, "damaged.bin: ", "good.bin"),
            (TOOLS["song_source"], "", "song.txt"),
        ]
        for path, shown, name in cases:
            with self.subTest(os.path.basename(path)):
                loads = b.status()["songLoads"]
                b.load_song(path)
                s = b.wait("the song", lambda s: s["songLoads"] > loads, 10)
                self.assertEqual(s["song"]["name"], name)
                if shown:
                    self.assertTrue(s["song"]["error"].startswith(shown), s["song"])
                    self.assertIn(f"The preview keeps the last good song ({name})", b.text("song-fault"))
                else:
                    self.assertEqual(s["song"]["error"], "")
        self.assertEqual(b.console_errors(), [])

    def test_the_name_is_drawn_as_it_is_typed(self):
        b, _ = self.open()
        cases = [
            # (name, tagline, what is shown)
            ("", "X", "name"),
            ("NIGHTFALL BROTHERHOOD", "X", "too long"),
            ("NIGHT@FALL", "X", "'@'"),
            ("NIGHTFALL", "PRESENTS", ""),
        ]
        for name, tagline, shown in cases:
            with self.subTest(name):
                b.type_into(b.driver.find_element("id", "name"), name)
                b.type_into(b.driver.find_element("id", "tagline"), tagline)
                fault = b.status()["faults"]["group"]
                self.assertIn(shown, fault)
                self.assertEqual(bool(shown), bool(fault))
                self.assertEqual(b.text("group-fault"), fault)
        self.assertEqual(b.console_errors(), [])

    def test_the_folder_of_sources_builds_with_the_tools(self):
        b, folder = self.open()
        b.type_into(b.driver.find_element("id", "name"), "nightfall")
        b.type_into(b.driver.find_element("id", "tagline"), "PRESENTS")
        Select(b.driver.find_element("id", "scheme")).select_by_value("sunset")
        b.type_into(b.line(1), "   NEW GROUP'S   ")
        b.click("get-sources")
        archive = zipfile.ZipFile(b.downloaded("NIGHTFALL.zip"))
        self.assertIsNone(archive.testzip())
        out = os.path.join(folder, "out")
        archive.extractall(out)
        sources = os.path.join(out, "NIGHTFALL")
        with open(os.path.join(sources, "messages.txt")) as f:
            self.assertEqual(f.readline(), '"   NEW GROUP\'S   "\n')
        # The pictures are make_artwork's for the same name, tagline and scheme.
        drawn = os.path.join(folder, "drawn")
        made = run(TOOLS["make_artwork"], "--name", "NIGHTFALL", "--tagline", "PRESENTS",
                   "--colours", "sunset", "--assets", drawn)
        self.assertEqual(made.returncode, 0, made.stderr)
        for picture in ("logo.png", "font.png"):
            ours, theirs = (Image.open(os.path.join(d, picture)) for d in (sources, drawn))
            self.assertEqual((ours.mode, ours.size), (theirs.mode, theirs.size), picture)
            self.assertEqual(ours.getpalette(), theirs.getpalette(), picture)
            self.assertEqual(list(ours.getdata()), list(theirs.getdata()), picture)
            # Compressed by the browser about as well as zlib does for make_artwork.
            sizes = [os.path.getsize(os.path.join(d, picture)) for d in (sources, drawn)]
            self.assertLess(sizes[0], 1.25 * sizes[1], f"{picture}: {sizes[0]} bytes, make_artwork's {sizes[1]}")
        checked = run(TOOLS["assetc"], "--logo", f"{sources}/logo.png", "--font", f"{sources}/font.png",
                      "--colours", "sunset",
                      "--messages", os.path.join(sources, "messages.txt"),
                      "--credits", os.path.join(sources, "credits.txt"),
                      "--output", os.path.join(folder, "assets.cpp"))
        self.assertEqual(checked.returncode, 0, checked.stderr)
        packed = run(TOOLS["songpack"], os.path.join(sources, "song.txt"), "--bin", os.path.join(folder, "song.bin"))
        self.assertEqual(packed.returncode, 0, packed.stderr)
        with open(os.path.join(folder, "song.bin"), "rb") as f, open(TOOLS["module"], "rb") as g:
            self.assertEqual(f.read(), g.read(), "the shipped song written back packs to other bytes")
        self.assertEqual(b.console_errors(), [])

    def test_the_link_holds_the_sources_and_refuses_what_does_not_fit(self):
        b, folder = self.open()
        b.type_into(b.line(2), "LINKED!")
        b.click("make-link")
        s = b.wait("the link", lambda s: s["link"] or s["linkError"])
        self.assertTrue(s["link"].startswith(self.base + "index.html#intro=1."), s)
        files = b.driver.execute_async_script(
            "const done = arguments[1];"
            "introLink.unpack(new URL(arguments[0]).hash).then((files) => done(files.map("
            "  (f) => [f.name, new TextDecoder().decode(f.bytes)])));", s["link"])
        names = [name for name, _ in files]
        self.assertEqual(names, ["settings.txt", "messages.txt", "credits.txt", "song.txt"])
        self.assertIn('"LINKED!"\n', dict(files)["messages.txt"])

        # A song source whose comments are noise: it packs, but no link holds it.
        noisy = os.path.join(folder, "noisy.txt")
        with open(TOOLS["song_source"]) as f:
            text = f.read()
        with open(noisy, "w") as f:
            f.write("".join(f"; {os.urandom(60).hex()}\n" for _ in range(600)) + text)
        b.load_song(noisy)
        b.wait("the noisy song", lambda s: s["song"]["name"] == "noisy.txt", 10)
        b.click("make-link")
        s = b.wait("the refusal", lambda s: s["linkError"])
        self.assertRegex(s["linkError"], r"the link would be \d+ characters, \d+ more than the 32000")
        self.assertIn(s["linkError"], b.text("downloads-state"))
        self.assertEqual(b.console_errors(), [])

    def test_a_new_group_previews_builds_and_keeps_its_last_good_sources(self):
        b, folder = self.open()
        self.in_preview(b, lambda: (player_wait(b, "the player", lambda s: s["state"] == "ready"),
                                    b.click("cover")))
        self.fill_for_a_new_group(b)
        sources = self.sources_folder(b, folder)
        # The preview: the first pair (the last edit's) at the same retrace as
        # introcap's run of the same folder.
        b.click("jump-pair")
        done = b.wait("the preview", lambda s: s["preview"]["settled"] and s["preview"]["jump"] == "pair", 20)
        self.assertEqual(done["refusals"], [])
        retrace, shown = self.in_preview(b, lambda: canvas_at(b, 441))
        expected = introcap_frame(sources, retrace, folder)
        self.assertEqual(differing(shown, expected), 0, f"the preview at retrace {retrace}")

        # INTRO.EXE, built in the page, is introkit's of the same folder.
        b.click("get-exe")
        with open(b.downloaded("INTRO.EXE"), "rb") as f:
            exe = f.read()
        built = os.path.join(folder, "introkit.exe")
        kit = run(TOOLS["introkit"], "build", sources, "--exe", built)
        self.assertEqual(kit.returncode, 0, kit.stderr)
        with open(built, "rb") as f:
            self.assertEqual(exe, f.read(), "the page's INTRO.EXE differs from introkit build's")
        self.assertLess(b.status()["buildMs"], 1000)

        # A too-long line and a broken song each say so; the preview goes on
        # with the last good sources.
        restarts = b.status()["preview"]["restarts"]
        # Pasted in one go: no shorter line on the way is a good one.
        b.driver.execute_script("arguments[0].value = arguments[1];"
                                "arguments[0].dispatchEvent(new Event('input'));",
                                b.line(3), "FAR TOO LONG A LINE")
        broken = os.path.join(folder, "broken.txt")
        with open(broken, "w") as f:
            f.write("title \"BROKEN\"\nnot a line of the notation\n")
        b.load_song(broken)
        s = b.wait("the broken song", lambda s: s["song"]["error"], 10)
        self.assertIn("line has 19 characters", s["faults"]["messages"][2])
        self.assertTrue(s["song"]["error"].startswith("broken.txt:2: "), s["song"])
        time.sleep(0.5)  # longer than the preview waits for typing to settle
        s = b.status()
        self.assertEqual(s["preview"]["restarts"], restarts)
        running = self.in_preview(b, lambda: Player(b.driver).status())
        self.assertEqual(running["state"], "running")
        self.assertEqual(b.console_errors(), [])
        self.in_preview(b, lambda: self.assertEqual(b.console_errors(), []))

    def test_the_previews_cover_and_download_are_the_groups(self):
        b, folder = self.open()
        self.fill_for_a_new_group(b)
        sources = self.sources_folder(b, folder)
        b.wait("a run asked of the preview", lambda s: s["preview"]["restarts"] > 0 and not s["faults"]["group"])
        time.sleep(0.3)  # longer than the preview waits for typing to settle
        cover = self.in_preview(b, lambda: cover_of(b))
        self.assertEqual(cover[0], "NIGHTFALL")
        with Image.open(os.path.join(sources, "logo.png")) as logo:
            drawn = logo.convert("RGB").crop((0, 0, 320, 81))
        self.assertEqual(differing(cover[1], drawn), 0, "the cover's logo is not the group's")
        self.in_preview(b, lambda: b.click("download"))
        built = os.path.join(folder, "kit.exe")
        kit = run(TOOLS["introkit"], "build", sources, "--exe", built)
        self.assertEqual(kit.returncode, 0, kit.stderr)
        with open(b.downloaded("INTRO.EXE"), "rb") as f, open(built, "rb") as g:
            self.assertEqual(f.read(), g.read(), "the preview's INTRO.EXE is not the group's")
        self.assertEqual(b.console_errors(), [])

    def test_the_link_opens_the_player_page_with_the_same_intro(self):
        b, folder = self.open()
        self.fill_for_a_new_group(b)
        sources = self.sources_folder(b, folder)
        b.click("make-link")
        link = b.wait("the link", lambda s: s["link"] or s["linkError"])["link"]
        self.assertTrue(link, b.status()["linkError"])
        player = Browser(link.replace("index.html#", "index.html?seed=0#"))
        self.addCleanup(player.close)
        player.wait("the player", lambda s: s["state"] == "ready")
        # Its cover and its download are the group's, built in the page.
        player.wait("the group's cover", lambda _: cover_of(player)[0] == "NIGHTFALL", 10)
        kit = run(TOOLS["introkit"], "build", sources, "--exe", os.path.join(folder, "kit.exe"))
        self.assertEqual(kit.returncode, 0, kit.stderr)
        with open(os.path.join(folder, "kit.exe"), "rb") as f:
            self.assertEqual(downloaded_bytes(player), f.read(), "the linked page's INTRO.EXE")
        player.click("cover")
        retrace, shown = canvas_at(player, 441)
        self.assertEqual(differing(shown, introcap_frame(sources, retrace, folder)), 0,
                         f"the linked intro at retrace {retrace}")
        self.assertEqual(player.driver.title, "NIGHTFALL intro")
        self.assertEqual(player.console_errors(), [])

    def test_the_release_holds_the_exe_its_texts_and_the_groups_page(self):
        b, folder = self.open()
        self.fill_for_a_new_group(b)
        sources = self.sources_folder(b, folder)
        b.click("get-release")
        release = os.path.join(folder, "release")
        with zipfile.ZipFile(b.downloaded("NIGHTFALL.zip")) as archive:
            self.assertIsNone(archive.testzip())
            archive.extractall(release)
        kit = run(TOOLS["introkit"], "build", sources, "--exe", os.path.join(folder, "kit.exe"))
        self.assertEqual(kit.returncode, 0, kit.stderr)
        with open(os.path.join(release, "INTRO.EXE"), "rb") as f, open(os.path.join(folder, "kit.exe"), "rb") as g:
            exe = f.read()
            self.assertEqual(exe, g.read())
        with open(os.path.join(release, "WEB", "INTRO.EXE"), "rb") as f:
            self.assertEqual(f.read(), exe)
        # The group's page is the one introkit build --web writes, file for file.
        kit_page = os.path.join(folder, "kit-page")
        kit = run(TOOLS["introkit"], "build", sources, "--web", kit_page)
        self.assertEqual(kit.returncode, 0, kit.stderr)
        web = os.path.join(release, "WEB")
        self.assertEqual(sorted(os.listdir(web)), sorted(os.listdir(kit_page)))
        for name in os.listdir(web):
            with open(os.path.join(web, name), "rb") as f, open(os.path.join(kit_page, name), "rb") as g:
                self.assertTrue(f.read() == g.read(), f"WEB/{name} differs from introkit's")
        with open(os.path.join(release, "FILE_ID.DIZ"), "rb") as f:
            diz = f.read().decode("ascii").split("\r\n")
        self.assertEqual(diz[-1], "")
        self.assertLessEqual(len(diz) - 1, 10)
        self.assertTrue(all(len(l) <= 45 for l in diz), diz)
        self.assertIn("NIGHTFALL - PRESENTS", diz[0])
        with open(os.path.join(release, "README.TXT"), "rb") as f:
            readme = f.read().decode("ascii")
        self.assertNotIn("\n", readme.replace("\r\n", ""))
        self.assertIn("  Thanks for watching NIGHTFALL's first intro!\r\n", readme)
        # The group's own page plays its intro.
        server = serve.make_server(os.path.join(release, "WEB"))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.shutdown)
        player = Browser(f"http://127.0.0.1:{server.server_port}/index.html?seed=0")
        self.addCleanup(player.close)
        self.assertEqual(player.driver.title, "NIGHTFALL intro")
        player.wait("the player", lambda s: s["state"] == "ready")
        player.click("cover")
        retrace, shown = canvas_at(player, 441)
        self.assertEqual(differing(shown, introcap_frame(sources, retrace, folder)), 0,
                         f"the group's page at retrace {retrace}")
        self.assertEqual(player.console_errors(), [])
        self.assertEqual(b.console_errors(), [])

    def test_opened_from_a_file_it_says_where_to_open_it(self):
        b = Browser("file://" + os.path.join(os.path.abspath(SITE), "maker", "index.html"))
        self.addCleanup(b.close)
        message = b.driver.find_element("id", "notice").text
        self.assertIn("opened from a file", message)
        self.assertIn("http://127.0.0.1:8000/maker/", message)
        self.assertEqual(b.driver.execute_script("return window.maker.status.state"), "failed")


def main(usage):
    """Runs the calling script's tests: SITE_DIR TOOLS_JSON [unittest options]."""
    global SITE, TOOLS
    if len(sys.argv) < 3:
        sys.exit(usage)
    SITE = sys.argv[1]
    with open(sys.argv[2]) as f:
        TOOLS = json.load(f)
    if not find_driver() or not shutil.which("chromium"):
        print("skipped: no chromium or chromedriver")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main(__doc__)
