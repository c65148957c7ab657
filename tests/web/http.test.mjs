// The browser's fetch client reads replies as the desktop's does: the body
// in the charset its Content-Type names, decoded by the browser; an error
// status as its digits and reason phrase; a body over the cap as an error.
// The leaderboard's request is answered in the page's network layer with
// replies the reference server never sends.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {launchBrowser, startServer, openGame} from './support.mjs';

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The board as the game shows it after the given reply to display.php.
async function boardAfter(reply) {
  const game = await openGame(browser, server.url);
  await game.page.route('**/dorvak/display.php*', (route) => route.fulfill(reply));
  await game.tap('Yuksekskorlar');
  const status = await game.waitFor('durum', (o) => o && o.text !== '' && o.text !== 'Bağlanıyor...');
  const names = await game.inspect('nicklertxt');
  await game.page.context().close();
  return {status: status.text, names: names.text, game};
}

test('a body in the charset the reply names is read in it', async () => {
  const cases = [
    // "Şükrü,12|Ilgın,7" in windows-1254: Ş=DE ü=FC ı=FD.
    {type: 'text/plain; charset=windows-1254',
     body: Buffer.from([0xde, 0xfc, 0x6b, 0x72, 0xfc, 0x2c, 0x31, 0x32, 0x7c, 0x49, 0x6c, 0x67,
                        0xfd, 0x6e, 0x2c, 0x37]),
     names: 'Şükrü\nIlgın\n'},
    {type: 'text/plain; Charset="ISO-8859-9"',
     body: Buffer.from([0xde, 0x65, 0x6e, 0x2c, 0x31]), names: 'Şen\n'},
    {type: 'text/plain; charset=utf-8', body: Buffer.from('Çağla,3'), names: 'Çağla\n'},
    // Not UTF-8, and no charset named: each bad byte is U+FFFD.
    {type: 'text/plain', body: Buffer.from([0x41, 0xff, 0x2c, 0x31]), names: 'A\uFFFD\n'},
    // A charset no decoder knows: read as UTF-8, with a log line.
    {type: 'text/plain; charset=x-unknown', body: Buffer.from('Ece,2'), names: 'Ece\n',
     logged: 'HTTP: a reply names the unknown charset "x-unknown"; read as UTF-8'},
  ];
  for (const c of cases) {
    const seen = await boardAfter({status: 200, headers: {'content-type': c.type}, body: c.body});
    assert.equal(seen.names, c.names, c.type);
    assert.equal(seen.status, 'Bağlandı!', c.type);
    if (c.logged) assert.ok(seen.game.logged(c.logged), seen.game.log.join('\n'));
  }
});

test('an error status is its digits and reason phrase, and a long body is refused', async () => {
  const cases = [
    {reply: {status: 503, body: 'server busy'}, logged: '503 Service Unavailable'},
    {reply: {status: 404, body: 'not found'}, logged: '404 Not Found'},
    {reply: {status: 200, body: 'a,1|'.repeat(140000)},
     logged: 'Reply too large: the body is over 524288 bytes'},
  ];
  for (const c of cases) {
    const seen = await boardAfter(c.reply);
    assert.equal(seen.status, 'Bağlantı Hatası!', c.logged);
    assert.ok(seen.game.logged(c.logged), seen.game.log.join('\n'));
  }
});
