// Drives the built page in headless Chromium as a player's fingers do: each step finds where the page draws a
// named object (the probe the page exports for tests) and touches that pixel, so the game's own picking decides.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
export const site = process.env.PIZZERIA_WEB_SITE || path.join(repo, 'build', 'web', 'site');
export const desktopGame = process.env.PIZZERIA_DESKTOP_GAME || '';
export const servicesProgram = process.env.PIZZERIA_SERVICES || '';
export const chromiumPath = process.env.PIZZERIA_CHROMIUM || '/usr/bin/chromium';

// Every wait has a bound far above what it takes, so a slow machine is never mistaken for a fault.
export const START_BOUND_MS = 90_000;
export const STEP_BOUND_MS = 60_000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A server of ours on a loopback port; stops with stop().
export async function serve(command, args, readyFile) {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (d) => { errors += d; });
  const deadline = Date.now() + 30_000;
  while (!existsSync(readyFile)) {
    if (child.exitCode !== null) throw new Error(`${command} ended: ${errors}`);
    if (Date.now() > deadline) throw new Error(`${command} did not start: ${errors}`);
    await sleep(50);
  }
  return { address: readFileSync(readyFile, 'utf8').trim(), stop: () => child.kill('SIGTERM'), child };
}

export async function servePage() {
  const dir = mkdtempSync(path.join(tmpdir(), 'pizzeria-web-'));
  const ready = path.join(dir, 'address');
  const server = await serve('python3', [path.join(repo, 'tools', 'web', 'serve.py'), '--port', '0', '--root', site,
                                         '--ready-file', ready], ready);
  return { ...server, stop: () => { server.stop(); rmSync(dir, { recursive: true, force: true }); } };
}

// pizzeria-services on a free loopback port with a database of its own, allowing the given page origin;
// `message` ({ version, english }) is the developer message its remote configuration hands out.
export async function serveServices(allowOrigin, { message = null } = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'pizzeria-services-'));
  if (message) {
    const set = spawnSync(servicesProgram, ['--db', path.join(dir, 'services.db'), 'set-message', '--version',
                                            String(message.version), '--text', `English=${message.english}`],
                          { encoding: 'utf8', timeout: STEP_BOUND_MS });
    if (set.status !== 0) throw new Error(`pizzeria-services set-message failed: ${set.stderr}`);
  }
  const child = spawn(servicesProgram, ['--db', path.join(dir, 'services.db'), '--bind', '127.0.0.1', '--port', '0',
                                        '--allow-origin', allowOrigin], { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('pizzeria-services did not start')), 30_000);
    child.stdout.on('data', (d) => {
      text += d;
      if (text.includes('\n')) { clearTimeout(timer); resolve(text.split('\n')[0].trim()); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`pizzeria-services ended (${code})`)); });
  });
  return { address, stop: () => { child.kill('SIGTERM'); rmSync(dir, { recursive: true, force: true }); } };
}

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'pizzeria-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    protocolTimeout: 120_000,
    // No name but loopback resolves: a tab the game opens (the store page) never reaches the network.
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--no-first-run', '--no-default-browser-check',
           '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
           '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
  });
  return { browser, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

export class Player {
  constructor(page, base) {
    this.page = page;
    this.base = base;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(String(e && e.message ? e.message : e)));
  }

  static async open(context, base, query = '', { landscape = false, copy = null } = {}) {
    const page = await context.newPage();
    await page.setViewport({ width: landscape ? 960 : 540, height: landscape ? 540 : 960, hasTouch: true });
    if (copy) await startFromCopy(page, copy);
    const player = new Player(page, base);
    await player.goto(query);
    return player;
  }

  async goto(query = '') {
    await this.page.goto(`${this.base}?nosw${query}`, { timeout: START_BOUND_MS });
    await this.waitForStart();
  }

  async reload() {
    await this.page.reload({ timeout: START_BOUND_MS });
    await this.waitForStart();
  }

  async waitForStart() {
    await this.page.waitForFunction(() => window.Module && (window.Module.pizzeriaRunning ||
      document.getElementById('message').style.display === 'block'), { timeout: START_BOUND_MS });
  }

  message() { return this.page.evaluate(() => document.getElementById('message').textContent); }

  probe(name) {
    return this.page.evaluate((n) => JSON.parse(window.Module.ccall('pizzeria_web_probe', 'string', ['string'], [n])), name);
  }

  stored(key) {
    return this.page.evaluate((k) => window.Module.ccall('pizzeria_web_stored', 'string', ['string'], [k]), key);
  }

  // Waits until the probe of `name` satisfies `wanted`; the last probe is in the error.
  async waitFor(name, wanted, what, bound = STEP_BOUND_MS) {
    const deadline = Date.now() + bound;
    let last;
    for (;;) {
      last = await this.probe(name);
      if (wanted(last)) return last;
      if (Date.now() > deadline) throw new Error(`${name}: ${what} not seen within ${bound} ms (last: ${JSON.stringify(last)})`);
      await sleep(100);
    }
  }

  async waitForScene(scene) {
    return this.waitFor('', (p) => p.scene === scene, `scene ${scene}`);
  }

  // A finger's tap (touch events) or a mouse click on the middle of the named object once it is shown and,
  // for an interface element, once it stands still where the game's own picking finds it (a window still
  // opening moves its buttons; a pop-up over it takes the tap).
  // With `hold`, the finger stays down and the tap's answer has lift() to end it.
  async tap(name, { mouse = false, hold = false } = {}) {
    let before = null;
    const p = await this.waitFor(name, (q) => {
      const ready = q.found && q.shown && q.x !== undefined;
      const still = q.hit === undefined ||
        (before !== null && before.x === q.x && before.y === q.y && (q.hit === name || q.hit.startsWith(`${name}/`)));
      before = ready ? q : null;
      return ready && still;
    }, 'shown, standing still and not covered');
    if (hold) {
      const cdp = await this.page.createCDPSession();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
      return { ...p, lift: async () => {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await cdp.detach();
      } };
    }
    if (mouse) await this.page.mouse.click(p.x, p.y);
    else await this.page.touchscreen.tap(p.x, p.y);
    return p;
  }

  // Text typed on the keyboard into whatever has the game's focus; a tap's focus is taken at the frame after
  // it, so the typing starts a moment later, as a player's does.
  async type(text) {
    await sleep(300);
    await this.page.keyboard.type(text, { delay: 20 });
  }

  // A finger pressed at a point, moved by (dx, dy) in steps, and lifted.
  async drag(x, y, dx, dy, steps = 12) {
    const cdp = await this.page.createCDPSession();
    const touch = (type, px, py) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: px, y: py, id: 1 }] });
    await touch('touchStart', x, y);
    for (let i = 1; i <= steps; ++i) {
      await touch('touchMove', x + (dx * i) / steps, y + (dy * i) / steps);
      await sleep(16);
    }
    await touch('touchEnd', x + dx, y + dy);
    await cdp.detach();
  }

  // The save written to the browser's storage at least `count` times.
  async waitForSyncs(count) {
    await this.page.waitForFunction((n) => window.Module.pizzeriaSyncs >= n, { timeout: STEP_BOUND_MS }, count);
  }

  syncs() { return this.page.evaluate(() => window.Module.pizzeriaSyncs); }

  async screenshot() { return this.page.screenshot({ type: 'png' }); }
}

// The desktop build's own --screenshot of a script, for comparison; null when no desktop build is given.
export function desktopScreenshot(scene, script, { landscape = false } = {}) {
  if (!desktopGame) return null;
  const dir = mkdtempSync(path.join(tmpdir(), 'pizzeria-shot-'));
  const out = path.join(dir, 'shot.png');
  const args = ['--screenshot', out, '--scene', scene, '--data-dir', path.join(dir, 'data')];
  if (script) args.push('--script', script);
  if (landscape) args.push('--landscape');
  return new Promise((resolve, reject) => {
    const child = spawn(desktopGame, args, {
      stdio: 'ignore', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', LANG: 'en_US.UTF-8' },
    });
    const timer = setTimeout(() => child.kill('SIGKILL'), STEP_BOUND_MS);
    child.on('exit', (code) => {
      clearTimeout(timer);
      if (code !== 0 || !existsSync(out)) return reject(new Error(`the desktop screenshot failed (${code})`));
      const png = readFileSync(out);
      rmSync(dir, { recursive: true, force: true });
      resolve(png);
    });
  });
}

// A save played by the desktop's headless runner from a script, as the copy the page takes at its start
// (the page's own form: every value with its type); null when no desktop build is given.
export function playedSaveCopy(script) {
  if (!desktopGame) return null;
  const data = mkdtempSync(path.join(tmpdir(), 'pizzeria-played-'));
  const played = spawnSync(desktopGame, ['--headless', '--data-dir', data, '--scene', 'GameScene', '--script', script],
                           { stdio: 'ignore', timeout: STEP_BOUND_MS });
  if (played.status !== 0) throw new Error(`the desktop game could not play ${script}`);
  const read = spawnSync('python3', ['-c', `
import json, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute('SELECT key, type, text_value, int_value, float_value FROM prefs')
print(json.dumps({k: ({'i': i} if t == 1 else {'f': f} if t == 2 else {'s': s}) for k, t, s, i, f in rows}))
`, path.join(data, 'preferences.sqlite3')], { encoding: 'utf8' });
  rmSync(data, { recursive: true, force: true });
  if (read.status !== 0) throw new Error(read.stderr);
  return read.stdout.trim();
}

// Makes a new page start from that copy of a save (as a tab closed before its save reached IndexedDB).
export async function startFromCopy(page, copy) {
  await page.evaluateOnNewDocument((text) => {
    if (!localStorage.getItem('pizzeria-save-copy')) localStorage.setItem('pizzeria-save-copy', '1\n' + text);
  }, copy);
}

// The share of pixels whose colour differs by more than `threshold` in some channel, worked out by the
// browser's own PNG decoder; the two pictures must be the same size.
export async function differingShare(page, pngA, pngB, threshold = 40) {
  return page.evaluate(async (a, b, t) => {
    const decode = async (b64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const x = await decode(a), y = await decode(b);
    if (x.width !== y.width || x.height !== y.height) return { share: 1, size: `${x.width}x${x.height} vs ${y.width}x${y.height}` };
    let differing = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      if (Math.abs(x.data[i] - y.data[i]) > t || Math.abs(x.data[i + 1] - y.data[i + 1]) > t ||
          Math.abs(x.data[i + 2] - y.data[i + 2]) > t) ++differing;
    }
    return { share: differing / (x.width * x.height), size: `${x.width}x${x.height}` };
  }, Buffer.from(pngA).toString('base64'), Buffer.from(pngB).toString('base64'), threshold);
}
