// The maintainer's review in a real browser: two approved suggestions, one
// published as it is, one edited and published, the first withdrawn again,
// each decision a form of the page that the browser posts, and the question
// feed following. A form another origin's page posts is refused. The votes
// all come from this machine, so the per-address vote limit is off.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {launchBrowser, startServer, quizServer} from './support.mjs';

const password = 'uzun bir parola';
let server;
let browser;

before(async () => {
  server = await startServer(['--one-vote-per-address', 'off']);
  execFileSync(quizServer, ['set-password', '--data', server.dir], {input: password + '\n'});
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function approvedSuggestion(text) {
  const key = readFileSync(join(server.dir, 'signing-key'), 'utf8').trim();
  const hash = createHash('md5').update(text.dogru + key).digest('hex');
  const query = new URLSearchParams({app: 'velora', ...text, hash});
  const sent = await fetch(`${server.origin}/dorvak/oner.php?${query}`);
  assert.equal(await sent.text(), 'ok');
  const fetched = await fetch(`${server.origin}/dorvak/kontrol.php?app=velora&action=getir&devid=900`);
  const {id} = await fetched.json();
  await fetch(`${server.origin}/dorvak/kontrol.php?app=velora&action=gotur&id=${id}&olay=atla&devid=900`);
  for (let devid = 1; devid <= 3; ++devid) {
    const vote = await fetch(
        `${server.origin}/dorvak/kontrol.php?app=velora&action=gotur&id=${id}&olay=onayla&devid=${devid}`);
    assert.equal(await vote.text(), 'ok!');
  }
  return id;
}

async function feed() {
  return (await fetch(`${server.origin}/dorvak/questions.php?app=velora`)).json();
}

test('a maintainer publishes, edits and withdraws from the review page', async () => {
  const asIs = await approvedSuggestion(
      {soru: 'Akmercan ailesinin konağı hangi şehirde?', dogru: 'İzmir', y1: 'Muğla',
       y2: 'Çanakkale', y3: 'Iğdır'});
  const edited = await approvedSuggestion(
      {soru: 'Nevin hangi çalgıyı çalar?', dogru: 'Ud', y1: 'Ney', y2: 'Kanun', y3: 'Bağlma'});

  const context = await browser.newContext({httpCredentials: {username: 'm', password}});
  const page = await context.newPage();
  const review = `${server.origin}/maintainer/questions?app=velora`;
  await page.goto(review);
  assert.equal(await page.locator('#waiting section').count(), 2);

  await page.locator(`#q${asIs}`).getByRole('button', {name: 'Olduğu gibi yayımla'}).click();
  await page.waitForURL(`${review}#q${asIs}`);
  assert.equal(await page.locator(`#published #q${asIs}`).count(), 1);

  const editing = page.locator(`#q${edited}`);
  await editing.locator('summary').click();
  await editing.locator('input[name="y3"]').fill('Bağlama');
  await editing.getByRole('button', {name: 'Düzenleyip yayımla'}).click();
  await page.waitForURL(`${review}#q${edited}`);
  assert.match(await page.locator(`#published #q${edited}`).innerText(), /Bağlama/);

  let shown = await feed();
  assert.deepEqual(shown.questions.map((q) => [q.id, q.y3]), [[asIs, 'Iğdır'], [edited, 'Bağlama']]);

  await page.locator(`#q${asIs}`).getByRole('button', {name: 'Yayından kaldır'}).click();
  await page.waitForURL(`${review}#q${asIs}`);
  assert.equal(await page.locator(`#decided #q${asIs}`).getAttribute('data-state'), 'withdrawn');
  assert.equal(await page.locator('#trail tbody tr').count(), 3);
  shown = await feed();
  assert.deepEqual(shown.questions.map((q) => q.id), [edited]);

  // The same server under another name is another origin: its page's form
  // is refused, with the password, and decides nothing.
  const other = server.origin.replace('127.0.0.1', 'localhost');
  await page.goto(`${other}/`);
  const [reply] = await Promise.all([
    page.waitForResponse((r) => r.url().startsWith(review) && r.request().method() === 'POST'),
    page.evaluate(({action, id}) => {
      const form = document.createElement('form');
      form.method = 'post';
      form.action = action;
      for (const [name, value] of [['id', String(id)], ['action', 'withdraw']]) {
        const input = document.createElement('input');
        input.name = name;
        input.value = value;
        form.append(input);
      }
      document.body.append(form);
      form.submit();
    }, {action: review, id: edited}),
  ]);
  assert.equal(reply.status(), 403);
  assert.deepEqual((await feed()).questions.map((q) => q.id), [edited]);
  await context.close();
});
