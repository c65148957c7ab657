// The scenario scripts of tests/scenarios played in the browser build, with
// the same seed and a fresh device store each, as the desktop's headless
// runs play them; a script that needs the server gets a fresh one, with the
// players' questions published on it that the script's heading asks for.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readdirSync, readFileSync} from 'node:fs';
import {join, basename} from 'node:path';
import {launchBrowser, startServer, phone, webSite, publishQuestions, numberedQuestions} from
    './support.mjs';

const folder = join(webSite, 'scenarios');
const scripts = readdirSync(folder).filter((name) => name.endsWith('.scn')).sort();

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

for (const script of scripts) {
  const name = basename(script, '.scn');
  test(`scenario ${name}`, async () => {
    const published = /^# published questions: (\d+)$/m.exec(
        readFileSync(join(folder, script), 'utf8'));
    const server = await startServer(published ? ['--trusted-proxy', '127.0.0.1'] : []);
    if (published) await publishQuestions(server, numberedQuestions(Number(published[1])));
    const context = await browser.newContext(phone);
    try {
      const page = await context.newPage();
      const lines = [];
      page.on('console', (message) => lines.push(message.text()));
      page.on('pageerror', (error) => lines.push('page error: ' + error.message));
      await page.goto(`${server.url}?scenario=${name}&seed=7`);
      const result = await page.waitForFunction(() => window.veloraScenario, null,
                                                {timeout: 120000, polling: 100});
      const {code} = await result.jsonValue();
      assert.equal(code, 0, `${script} failed:\n${lines.join('\n')}`);
    } finally {
      await context.close();
      await server.stop();
    }
  });
}
