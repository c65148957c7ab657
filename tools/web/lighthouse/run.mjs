// Lighthouse's first contentful paint and speed index of the browser build's
// page, beside the minimal page made with the same toolchain, loaded in turn
// from one real quiz-server on loopback: Lighthouse's mobile preset (its
// simulated slow 4G and CPU), a fresh Chromium for every load. Prints each
// load's figures, then the medians and the game's ratios to the minimal
// page's, which docs/performance.md holds to 1.5 each.
//
// Usage (after scripts/web_test.sh has built the site and the server, and
// `npm ci` here):
//   VELORA_QUIZ_SERVER=build/ci/quiz-server/quiz-server \
//   VELORA_WEB_SITE=build/web/web/test-site node tools/web/lighthouse/run.mjs [RUNS]
// The browser is CHROME_PATH, or the chromium on PATH.
import {existsSync} from 'node:fs';
import {delimiter, join} from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import {startServer} from '../../../tests/web/support.mjs';

const runs = Number(process.argv[2] || 5);

function chromePath() {
  if (process.env.CHROME_PATH) return process.env.CHROME_PATH;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(folder, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH; set CHROME_PATH');
}

// This machine's network is closed, so Chromium's own calls home are turned
// off; the sandbox only where Chromium will not start with it, as root.
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');

async function measure(url) {
  const chrome = await chromeLauncher.launch({chromePath: chromePath(), chromeFlags: flags});
  try {
    const result = await lighthouse(url, {port: chrome.port, logLevel: 'error'}, {
      extends: 'lighthouse:default',
      settings: {onlyAudits: ['first-contentful-paint', 'speed-index', 'metrics']},
    });
    const {audits, runtimeError} = result.lhr;
    if (runtimeError) throw new Error(`${url}: ${runtimeError.code} ${runtimeError.message}`);
    const observed = audits.metrics.details.items[0];
    return {
      fcp: audits['first-contentful-paint'].numericValue,
      si: audits['speed-index'].numericValue,
      observedFcp: observed.observedFirstContentfulPaint,
      observedSi: observed.observedSpeedIndex,
    };
  } finally {
    await chrome.kill();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const server = await startServer();
try {
  const pages = {game: server.url, minimal: server.url + 'minimal/'};
  const loads = {game: [], minimal: []};
  for (let i = 0; i < runs; ++i) {
    for (const [name, url] of Object.entries(pages)) {
      const load = await measure(url);
      loads[name].push(load);
      console.log(`${name} load ${i + 1}: first contentful paint ${load.fcp.toFixed(0)} ms, ` +
                  `speed index ${load.si.toFixed(0)} ms (observed ${load.observedFcp} and ` +
                  `${load.observedSi} ms)`);
    }
  }
  const figures = {};
  for (const name of Object.keys(pages)) {
    figures[name] = Object.fromEntries(['fcp', 'si', 'observedFcp', 'observedSi'].map(
        (key) => [key, median(loads[name].map((load) => load[key]))]));
  }
  const {game, minimal} = figures;
  for (const [label, key] of [['first contentful paint', 'fcp'], ['speed index', 'si']]) {
    const ratio = game[key] / minimal[key];
    const observed = key === 'fcp' ? 'observedFcp' : 'observedSi';
    console.log(`${label}, median of ${runs}: game ${game[key].toFixed(0)} ms, minimal page ` +
                `${minimal[key].toFixed(0)} ms, ratio ${ratio.toFixed(2)} ` +
                `(${ratio <= 1.5 ? 'within' : 'over'} 1.5); observed ${game[observed]} and ` +
                `${minimal[observed]} ms`);
  }
} finally {
  await server.stop();
}
