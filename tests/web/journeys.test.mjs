// The web page's journeys in Debian's headless Chromium, against the built page served on loopback. Each
// journey plays in a browser context of its own (its own storage), through touches and clicks on the pixels
// where the page draws what it names, and takes a screenshot compared with the desktop build's --screenshot.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Player, STEP_BOUND_MS, desktopGame, desktopScreenshot, differingShare, launchBrowser, playedSaveCopy, repo, servePage,
         serveServices, servicesProgram } from './page_driver.mjs';

// A screenshot of the page and the desktop's of the same script may differ where something moves with time
// (a drifting cloud, a figure's pose): at most this share of the pixels, by more than 40 of 255 in a channel.
const SCREENSHOT_TOLERANCE = 0.01;
const shots = process.env.PIZZERIA_WEB_SHOTS || '';

let server, chromium;
before(async () => {
  server = await servePage();
  chromium = await launchBrowser();
});
after(async () => {
  if (chromium) await chromium.close();
  if (server) server.stop();
});

async function comparedWithDesktop(player, name, scene, script) {
  const page = await player.screenshot();
  if (shots) {
    mkdirSync(shots, { recursive: true });
    writeFileSync(path.join(shots, `${name}.png`), page);
  }
  const desktop = await desktopScreenshot(scene, script && path.join(repo, 'tests', 'web', 'scripts', script));
  if (!desktop) return;  // no desktop build given: the page is still played, only not compared
  if (shots) writeFileSync(path.join(shots, `${name}_desktop.png`), desktop);
  const { share, size } = await differingShare(player.page, page, desktop);
  console.log(`${name}: ${(share * 100).toFixed(2)}% of the ${size} pixels differ from the desktop's --screenshot`);
  assert.ok(share <= SCREENSHOT_TOLERANCE, `${name}: ${(share * 100).toFixed(2)}% of the ${size} pixels differ from the desktop's`);
}

// Earns the first sale by hand: the chef cooks, the elevator carries, the delivery man (tapped again until he
// has something to carry) sells.
async function earnFirstSale(player) {
  await player.tap('Floor 0/Chef');
  await player.waitFor('Floor 0/Pile', (p) => p.shown, 'the chef\'s pizza on the pile');
  await player.tap('Elevator');
  const deadline = Date.now() + 120_000;
  for (;;) {
    if ((await player.probe('HUD/Money')).text !== '$0') return;
    if (Date.now() > deadline) throw new Error('no money from the first sale within 120 s');
    await player.tap('DeliveryMan');
    await new Promise((r) => setTimeout(r, 2000));
  }
}

async function levelUpFirstFloor(player) {
  await player.tap('Floor 0/LevelUpButton');
  await player.tap('KitckenWindow/LevelUp');
  await player.waitFor('Floor 0/Level', (p) => p.text === 'LEVEL\n2', 'floor 0 at level 2');
}

// The menu's account window, online against a pizzeria-services of another origin (CORS), stopped after.
async function atTheAccountWindow(context, base, play) {
  const services = await serveServices(new URL(base).origin);
  try {
    const player = await Player.open(context, base, `&services=${encodeURIComponent(services.address)}`);
    await player.tap('Canvas/NewsWindow/Panel/OkButton');
    await player.tap('Canvas/LogInButton');
    await play(player, 'Canvas/AccountWindow/Panel/SignUp/');
  } finally {
    services.stop();
  }
}

const journeys = [
  {
    name: 'a first start shows the menu, and Play opens the game',
    async play(context, base) {
      const player = await Player.open(context, base);
      await player.tap('Canvas/NewsWindow/Panel/OkButton', { mouse: true });
      await new Promise((r) => setTimeout(r, 1500));  // the window's closing animation
      await comparedWithDesktop(player, 'menu', 'MainMenuScene', 'menu.txt');
      await player.tap('Canvas/PlayButton');
      await player.waitForScene('GameScene');
      assert.deepEqual(player.errors, []);
    },
  },
  {
    name: 'a tap on the resting chef starts its preparation',
    async play(context, base) {
      const player = await Player.open(context, base, '&scene=GameScene');
      await player.waitFor('Floor 0/Chef', (p) => p.shown, 'the chef');
      await comparedWithDesktop(player, 'new_game', 'GameScene', null);
      await player.tap('Floor 0/Chef');
      await player.waitFor('Floor 0/Chef/LoadBar', (p) => p.shown, 'the preparation bar');
    },
  },
  {
    name: 'the page has no back key of the game\'s: the pause button opens the pause card, and Resume closes it',
    async play(context, base) {
      const player = await Player.open(context, base, '&scene=GameScene');
      await player.tap('HUD/Pause');
      // The button keeps out of sight while a modal is up: the card's.
      await player.waitFor('HUD/Pause', (p) => p.found && !p.shown, 'the pause card up');
      await new Promise((r) => setTimeout(r, 500));  // the card's opening animation
      await player.tap('PauseCard/Resume');
      await player.waitFor('HUD/Pause', (p) => p.shown, 'the game resumed');
    },
  },
  {
    name: 'the save exported as a download comes back through the file picker; a broken file is refused',
    async play(context, base) {
      // The export: a download into a folder of this journey's own (the browser's download behaviour).
      const downloads = mkdtempSync(path.join(tmpdir(), 'pizzeria-downloads-'));
      const cdp = await chromium.browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
                                                      browserContextId: context.id });
      try {
        const player = await Player.open(context, base, '&scene=GameScene');
        // The card with the save's pair of buttons, as the desktop draws it.
        await player.waitFor('Floor 0/Chef', (p) => p.shown, 'the chef');
        await player.tap('HUD/Pause');
        await new Promise((r) => setTimeout(r, 1000));  // the card's opening animation
        await comparedWithDesktop(player, 'pause_card', 'GameScene', 'pause_card.txt');
        await player.tap('PauseCard/Resume');
        await new Promise((r) => setTimeout(r, 500));
        await earnFirstSale(player);
        const money = (await player.probe('HUD/Money')).text;
        const stored = await player.stored('Money');
        await player.tap('HUD/Pause');
        await new Promise((r) => setTimeout(r, 500));  // the card's opening animation
        await player.tap('PauseCard/Export');
        const deadline = Date.now() + 60_000;
        let file;
        while (!(file = readdirSync(downloads).find((f) => f.endsWith('.json')))) {
          if (Date.now() > deadline) throw new Error(`no download within 60 s: ${readdirSync(downloads)}`);
          await new Promise((r) => setTimeout(r, 200));
        }
        assert.match(file, /^pizzeria-save-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.json$/);
        const exported = path.join(downloads, file);
        const doc = JSON.parse(readFileSync(exported, 'utf8'));
        assert.equal(doc.format, 'pizzeria-save');
        assert.equal(doc.keys.Money.value, stored);
        for (const key of ['PlayerID', 'FeedbackID', 'TTPID']) assert.ok(!(key in doc.keys), `${key} left out`);
        const said = await player.waitFor('PauseCard/ExportResult', (p) => p.text, 'where the export went');
        assert.equal(said.text, `Save exported:\nYour browser's downloads\n${file}\nSign-in identifiers were left out`);

        // The save moves on: a purchase.
        await player.tap('PauseCard/Resume');
        await new Promise((r) => setTimeout(r, 500));
        await levelUpFirstFloor(player);
        assert.notEqual(await player.stored('Money'), stored);

        // The player picks a file: the picker is the browser's own, a file given to it as a player would. The
        // finger rests on the button a moment, as a player's does: the game acts on the press, the browser
        // lets a page open its picker only once the finger lifts.
        const holdAndLift = async (name) => {
          const p = await player.waitFor(name, (q) => q.found && q.shown && q.x !== undefined, 'shown');
          const cdp = await player.page.createCDPSession();
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
          await new Promise((r) => setTimeout(r, 400));
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
          await cdp.detach();
        };
        const pick = async (chosen) => {
          await player.tap('HUD/Pause');
          await new Promise((r) => setTimeout(r, 500));
          const [chooser] = await Promise.all([player.page.waitForFileChooser({ timeout: 60_000 }),
                                               holdAndLift('PauseCard/Import')]);
          await chooser.accept([chosen]);
        };
        // A broken file first: refused by name, the save as it was.
        const broken = path.join(downloads, 'broken.json');
        writeFileSync(broken, '{"format": "pizzeria-save", "version": 1, "keys": {"Money": ');
        const before = await player.stored('Money');
        await pick(broken);
        const refused = await player.waitFor('PauseCard/ExportResult', (p) => p.text && p.text.includes('broken.json'),
                                             'the file refused');
        assert.equal(refused.text, 'This file was not imported; your save is unchanged:\nbroken.json');
        assert.equal(await player.stored('Money'), before);
        assert.equal((await player.probe('Floor 0/Level')).text, 'LEVEL\n2');
        await player.tap('PauseCard/Resume');
        await new Promise((r) => setTimeout(r, 500));

        // The export: asked first, then the game starts again from it, and a reload keeps it.
        await pick(exported);
        const asked = await player.waitFor('ImportCard/File', (p) => p.shown && p.text, 'the question');
        assert.equal(asked.text.split('\n')[0], file);
        await new Promise((r) => setTimeout(r, 500));  // the card's opening animation
        await player.tap('ImportCard/Replace');
        await player.waitFor('Floor 0/Level', (p) => p.shown && p.text === 'LEVEL\n1', 'floor 0 at level 1 again');
        assert.equal(await player.stored('Money'), stored);
        assert.equal((await player.probe('HUD/Money')).text, money);
        await player.reload();
        await player.waitFor('Floor 0/Level', (p) => p.text === 'LEVEL\n1', 'the imported save after a reload');
        assert.equal(await player.stored('Money'), stored);
        assert.deepEqual(player.errors, []);
      } finally {
        await cdp.detach();
        rmSync(downloads, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'a purchase is still there after the page is reloaded',
    async play(context, base) {
      const player = await Player.open(context, base, '&scene=GameScene');
      await earnFirstSale(player);
      await levelUpFirstFloor(player);
      await player.reload();
      await player.waitFor('Floor 0/Level', (p) => p.text === 'LEVEL\n2', 'floor 0 at level 2 after the reload');
    },
  },
  {
    name: 'a purchase is kept when the tab is closed at once',
    async play(context, base) {
      const player = await Player.open(context, base, '&scene=GameScene');
      await earnFirstSale(player);
      await levelUpFirstFloor(player);
      await player.page.close({ runBeforeUnload: true });
      const again = await Player.open(context, base, '&scene=GameScene');
      await again.waitFor('Floor 0/Level', (p) => p.text === 'LEVEL\n2', 'floor 0 at level 2 in the reopened tab');
    },
  },
  {
    name: 'a finger drags a 30-floor tower by touch, and the view follows',
    skip: !desktopGame && 'no desktop game given to play the tall tower (PIZZERIA_DESKTOP_GAME)',
    async play(context, base) {
      const copy = playedSaveCopy(path.join(repo, 'bench', 'web', 'tower30.txt'));
      const player = await Player.open(context, base, '&scene=GameScene', { copy });
      const before = await player.waitFor('Floor 29', (p) => p.shown && p.y !== undefined, 'the top floor');
      await new Promise((r) => setTimeout(r, 1000));
      const settled = await player.probe('Floor 29');
      // The view opens at the top floor: a finger pulling the tower down shows the sky over its roof (as far
      // as the view goes), and pushing it up brings the top floor back where it was.
      await player.drag(500, 300, 0, 400, 20);
      await new Promise((r) => setTimeout(r, 1500));  // the glide after the finger lifts
      const dragged = await player.probe('Floor 29');
      assert.ok(dragged.y > settled.y + 60, `the top floor moved from ${settled.y} to ${dragged.y} (first ${before.y})`);
      await player.drag(500, 700, 0, -400, 20);
      await new Promise((r) => setTimeout(r, 1500));
      const back = await player.probe('Floor 29');
      assert.ok(back.y < dragged.y - 60, `the top floor moved back from ${dragged.y} to ${back.y}`);
    },
  },
  {
    name: 'a player signs up and reads the leaderboard on a pizzeria-services of another origin',
    skip: !servicesProgram && 'no pizzeria-services given (PIZZERIA_SERVICES)',
    async play(context, base) {
      await atTheAccountWindow(context, base, async (player, form) => {
        for (const [field, text] of [['UserName', 'Margherita'], ['Email', 'margherita@example.com'],
                                     ['Password', 'quattro-formaggi'], ['RepeatPassword', 'quattro-formaggi']]) {
          await player.tap(form + field);
          await player.type(text);
        }
        await player.tap(form + 'SignUpButton');
        await player.tap('Canvas/NewsletterPopUp/Panel/CloseButton');
        // A finger's tap, once the pop-up is gone and the button stands uncovered.
        const answered = player.page.waitForResponse((r) => r.url().endsWith('/Client/GetLeaderboard') &&
                                                     r.request().method() === 'POST', { timeout: 60_000 });
        await player.tap('Canvas/LeaderboardButton');
        const answer = await answered;
        assert.equal(answer.status(), 200);
        await new Promise((r) => setTimeout(r, 1500));  // the window's opening animation
        // Signed in (the account chip shows the name) and the fresh leaderboard, as the desktop shows them.
        await comparedWithDesktop(player, 'leaderboard', 'MainMenuScene', 'sign_up.txt');
      });
    },
  },
  {
    // A phone's keyboard comes up only for a page's text box: the focused entry is mirrored by one.
    name: 'a player signs up by typing into the page\'s own text box over each entry, and Enter sends the form',
    skip: !servicesProgram && 'no pizzeria-services given (PIZZERIA_SERVICES)',
    async play(context, base) {
      await atTheAccountWindow(context, base, async (player, form) => {
        const box = () => player.page.evaluate(() => {
          const e = document.getElementById('entry'), r = e.getBoundingClientRect();
          return { focused: document.activeElement === e, shown: e.style.display !== 'none', type: e.type,
                   entry: e.dataset.entry, value: e.value, x: r.left + r.width / 2, y: r.top + r.height / 2 };
        });
        const focusedOn = async (field) => {
          const deadline = Date.now() + STEP_BOUND_MS;
          for (;;) {
            const b = await box();
            if (b.focused && b.shown && b.entry === form + field) return b;
            if (Date.now() > deadline) throw new Error(`the page's text box never took ${field}'s focus: ${JSON.stringify(b)}`);
            await new Promise((r) => setTimeout(r, 100));
          }
        };
        const shows = (field, text) => player.waitFor(`${form}${field}/Text`, (p) => p.text === text, `${field} showing ${text}`);
        // Typed keys go to the page's box (the game's own keyboard handling never sees them, or each would
        // come twice); Backspace erases in the box, and the entry follows.
        const kinds = { UserName: 'text', Email: 'email', Password: 'password', RepeatPassword: 'password' };
        for (const [field, text] of [['UserName', 'Margheritaa'], ['Email', 'margherita@example.com'],
                                     ['Password', 'quattro-formaggi']]) {
          const tapped = await player.tap(form + field);
          const b = await focusedOn(field);
          assert.equal(b.type, kinds[field]);
          assert.ok(Math.abs(b.x - tapped.x) <= 3 && Math.abs(b.y - tapped.y) <= 3,
                    `the box (${b.x}, ${b.y}) lies over ${field} (${tapped.x}, ${tapped.y})`);
          await player.page.keyboard.type(text, { delay: 20 });
          await shows(field, kinds[field] === 'password' ? '*'.repeat(text.length) : text);
        }
        await player.tap(form + 'UserName');
        await focusedOn('UserName');
        // A mouse click on the canvas away from any entry leaves the focus where it was, as on the desktop.
        const title = await player.waitFor(form + 'Title', (q) => q.found && q.shown && q.x !== undefined, 'the form\'s title shown');
        await player.page.mouse.click(title.x, title.y);
        await new Promise((r) => setTimeout(r, 500));
        await focusedOn('UserName');
        await player.page.keyboard.press('Backspace');
        await shows('UserName', 'Margherita');
        // Pasted text arrives whole.
        await player.tap(form + 'RepeatPassword');
        await focusedOn('RepeatPassword');
        await player.page.evaluate(() => document.execCommand('insertText', false, 'quattro-formaggi'));
        await shows('RepeatPassword', '*'.repeat('quattro-formaggi'.length));
        await player.page.keyboard.press('Enter');
        await player.waitFor('Canvas/AccountChip/Name', (p) => p.shown && p.text === 'Margherita', 'signed up as Margherita');
        // The form is gone, and with it the box.
        await player.page.waitForFunction(() => document.getElementById('entry').style.display === 'none' &&
                                          document.activeElement !== document.getElementById('entry'),
                                          { timeout: STEP_BOUND_MS });
        assert.deepEqual(player.errors, []);
      });
    },
  },
  {
    // A browser opens a tab only within the player's gesture; the game's buttons act on the press.
    name: 'Rate opens the store page in a new tab as the finger lifts; where the browser refuses, the page offers a link to tap',
    skip: !servicesProgram && 'no pizzeria-services given (PIZZERIA_SERVICES)',
    async play(context, base) {
      const services = await serveServices(new URL(base).origin, { message: { version: 3, english: 'Thanks for playing!' } });
      try {
        // The developer's message opens over the news at the start.
        const player = await Player.open(context, base, `&services=${encodeURIComponent(services.address)}`);
        const storeTab = () => context.waitForTarget((t) => t.url().startsWith('https://play.google.com/'),
                                                     { timeout: STEP_BOUND_MS });
        const closeTab = async (t) => { const p = await t.page(); if (p) await p.close(); };
        // The finger rests on Rate past the game's frames (the review cannot be asked for here: the store
        // page is what opens), and the tab opens only once it lifts.
        const rate = await player.tap('Canvas/MessageFromDevWindow/Panel/RateButton', { hold: true });
        await new Promise((r) => setTimeout(r, 800));
        assert.equal(context.targets().filter((t) => t.url().startsWith('https://play.google.com/')).length, 0);
        const lifted = storeTab();
        await rate.lift();
        await closeTab(await lifted);
        // A browser that refuses the tab all the same: the page's own link, in the game's words, opens it.
        await player.page.evaluate(() => { window.open = () => null; });
        await player.tap('Canvas/MessageFromDevWindow/Panel/RateButton');
        const link = await player.page.waitForFunction(() => {
          const a = document.getElementById('link');
          return a.style.display === 'block' && a;
        }, { timeout: STEP_BOUND_MS });
        assert.equal(await link.evaluate((a) => a.textContent), 'Open the page');
        assert.ok((await link.evaluate((a) => a.href)).startsWith('https://play.google.com/'));
        const box = await link.boundingBox();
        const followed = storeTab();
        await player.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        await closeTab(await followed);
        await player.page.waitForFunction(() => document.getElementById('link').style.display === 'none',
                                          { timeout: STEP_BOUND_MS });
        assert.deepEqual(player.errors, []);
      } finally {
        services.stop();
      }
    },
  },
  {
    name: 'once visited, the page starts again without the network (its service worker)',
    async play(context) {
      const own = await servePage();  // a server of this journey's own, stopped halfway
      try {
        const page = await context.newPage();
        await page.setViewport({ width: 540, height: 960, hasTouch: true });
        const player = new Player(page, own.address);
        await page.goto(own.address, { timeout: 90_000 });
        await player.waitForStart();
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.waitForFunction(async () => (await (await caches.open('pizzeria')).keys()).length >= 5,
                                   { timeout: 60_000, polling: 200 });
        own.stop();
        await page.reload({ timeout: 90_000 });
        await player.waitForStart();
        await player.waitFor('Canvas/PlayButton', (p) => p.found, 'the menu, with the server gone');
      } finally {
        own.stop();
      }
    },
  },
  {
    name: 'a second tab on the same save is refused with the desktop\'s message',
    async play(context, base) {
      const first = await Player.open(context, base);
      await first.waitFor('Canvas/PlayButton', (p) => p.found, 'the menu');
      const second = await Player.open(context, base);
      assert.equal(await second.message(), 'Pizzeria is already running with the save in /save');
      await first.page.close();
      await second.reload();
      await second.waitFor('Canvas/PlayButton', (p) => p.found, 'the menu, once the first tab is gone');
    },
  },
];

for (const journey of journeys) {
  test(journey.name, { timeout: 300_000, skip: journey.skip }, async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      await journey.play(context, server.address);
    } finally {
      await context.close();
    }
  });
}
