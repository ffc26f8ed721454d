// The web page's benchmarks in Debian's headless Chromium, each a ratio against a page that only clears and
// presents with SDL (bench/web/empty_page.cpp), the two measured in alternating runs in the same browser:
//   frame      the work of a drawn frame of a 30-floor tower with every manager hired (the page's own
//              measure of its frames) against a frame that only clears and presents
//   start      navigation to the first frame drawn
//   frames     animation frames delivered in 10 s on the menu
//   size       the code and data as sent compressed (gzip -9), against a goal of 3 MB
// Run after ./run.sh web (which builds both pages) and a desktop build (which builds the tower's save):
//   PIZZERIA_DESKTOP_GAME=build/ci/src/app/pizzeria node bench/web/bench_web.mjs [--runs N]
if (!process.env.PIZZERIA_DESKTOP_GAME) process.env.PIZZERIA_DESKTOP_GAME = 'build/ci/src/app/pizzeria';
import { gzipSync } from 'node:zlib';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { mkdtempSync, rmSync } from 'node:fs';
import { launchBrowser, playedSaveCopy, repo, serve, startFromCopy } from '../../tests/web/page_driver.mjs';
import { tmpdir } from 'node:os';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 3;
const build = path.join(repo, 'build', 'web');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const dir = mkdtempSync(path.join(tmpdir(), 'pizzeria-bench-'));
const server = await serve('python3', [path.join(repo, 'tools', 'web', 'serve.py'), '--port', '0', '--root', build,
                                       '--ready-file', path.join(dir, 'address')], path.join(dir, 'address'));
const chromium = await launchBrowser();

async function measure(url, firstFrame) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  const begun = Date.now();
  await page.goto(url, { timeout: 120_000 });
  await page.waitForFunction(firstFrame, { timeout: 120_000, polling: 5 });
  const start = await page.evaluate(firstFrame);  // milliseconds since the navigation began
  const frames = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const until = performance.now() + 10_000;
    const count = () => { ++n; if (performance.now() < until) requestAnimationFrame(count); else resolve(n); };
    requestAnimationFrame(count);
  }));
  await context.close();
  return { start, frames, wall: Date.now() - begun };
}

// The 30-floor save, played by the desktop's headless runner and handed to the page as the copy it takes.
const tower = playedSaveCopy(path.join(repo, 'bench', 'web', 'tower30.txt'));

async function frameWork(url, work, copy) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  if (copy) await startFromCopy(page, copy);
  await page.goto(url, { timeout: 120_000 });
  await page.waitForFunction(() => window.Module && window.Module.calledRun, { timeout: 120_000 });
  await new Promise((r) => setTimeout(r, 3000));  // past the first frames and the sounds made after them
  await page.evaluate(work);
  await new Promise((r) => setTimeout(r, 5000));
  const mean = await page.evaluate(work);
  await context.close();
  return mean;
}

const frame = { game: [], empty: [] };
for (let i = 0; i < runs; ++i) {
  frame.empty.push(await frameWork(`${server.address}bench-site/empty.html`, () => window.Module._bench_frame_work()));
  frame.game.push(await frameWork(`${server.address}site/index.html?nosw&scene=GameScene`,
                                  () => window.Module._pizzeria_web_frame_work(), tower));
}

const game = { start: [], frames: [] }, empty = { start: [], frames: [] };
for (let i = 0; i < runs; ++i) {
  const e = await measure(`${server.address}bench-site/empty.html`, () => window.benchFirstFrame);
  const g = await measure(`${server.address}site/index.html?nosw`, () => window.Module && window.Module.pizzeriaFirstFrame);
  empty.start.push(e.start); empty.frames.push(e.frames);
  game.start.push(g.start); game.frames.push(g.frames);
}
await chromium.close();
server.stop();
rmSync(dir, { recursive: true, force: true });

const sizes = ['index.html', 'pizzeria.js', 'pizzeria.wasm', 'pizzeria.data'].map((f) => {
  const raw = readFileSync(path.join(build, 'site', f));
  return { f, raw: raw.length, gz: gzipSync(raw, { level: 9 }).length };
});
const total = sizes.reduce((a, s) => a + s.gz, 0);
const mb = (b) => (b / 1e6).toFixed(2);
console.log(`30-floor frame (median of ${runs}): game ${median(frame.game).toFixed(0)} us, clear and present ${median(frame.empty).toFixed(0)} us, ratio ${(median(frame.game) / median(frame.empty)).toFixed(2)}`);
console.log(`start to first frame (median of ${runs}): game ${median(game.start).toFixed(0)} ms, empty SDL page ${median(empty.start).toFixed(0)} ms, ratio ${(median(game.start) / median(empty.start)).toFixed(2)}`);
console.log(`frames in 10 s on the menu (median of ${runs}): game ${median(game.frames)}, empty SDL page ${median(empty.frames)}, ratio ${(median(game.frames) / median(empty.frames)).toFixed(2)}`);
for (const s of sizes) console.log(`  ${s.f}: ${mb(s.raw)} MB, ${mb(s.gz)} MB compressed`);
console.log(`transferred (gzip -9): ${mb(total)} MB of a 3 MB goal: ${total <= 3e6 ? 'met' : 'NOT met'}`);
