// The page around the canvas: the screen's own backdrop runs on to the
// page's edges, and a notched phone's safe area keeps the canvas clear of
// what its corners and bars hide.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedSite, phone} from './support.mjs';

const site = sharedSite();

// The colour of one CSS pixel of what the page shows.
async function pixelAt(page, x, y) {
  const shot = await page.screenshot({clip: {x, y, width: 1, height: 1}, scale: 'css'});
  return page.evaluate(async (data) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(data)], {type: 'image/png'}));
    const canvas = new OffscreenCanvas(1, 1);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0, 1, 1);
    return Array.from(ctx.getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, Array.from(shot));
}

test('beside and above the canvas the page shows the screen\'s backdrop', async () => {
  for (const viewport of [{width: 412, height: 915}, {width: 768, height: 1024}]) {
    const game = await site.open(undefined, undefined, {...phone, viewport});
    const menu = await game.waitFor('Menu', (o) => o !== null);
    const sample = async () => ({
      inside: await pixelAt(game.page, menu.x + 2, menu.y + menu.height / 2),
      outside: menu.y > 1 ? await pixelAt(game.page, viewport.width / 2, 0)
                          : await pixelAt(game.page, 0, viewport.height / 2),
    });
    // The page's colour follows the first frames drawn: looked at until it
    // settles, however slowly a busy machine draws them.
    const deadline = Date.now() + 15000;
    let seen = await sample();
    while (seen.outside.join() !== seen.inside.join() && Date.now() < deadline) {
      await game.page.waitForTimeout(100);
      seen = await sample();
    }
    assert.deepEqual(seen.outside, seen.inside, `${viewport.width}x${viewport.height}`);
    await game.page.context().close();
  }
});

test('a notch and a home bar keep the canvas inside the safe area', async () => {
  const game = await site.open();
  const cdp = await game.page.context().newCDPSession(game.page);
  // Deeper than the room the canvas leaves above and below it anyway.
  const safe = {top: 120, bottom: 100};
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: safe});
  // The page reads the insets when it changes size, as on a turn.
  await game.page.setViewportSize({width: 412, height: 914});
  await game.page.setViewportSize(phone.viewport);
  const menu = await game.waitFor('Menu', (o) => o && o.y >= safe.top - 0.01);
  assert.ok(menu.y + menu.height <= phone.viewport.height - safe.bottom + 0.1,
            JSON.stringify(menu));
  await game.page.context().close();
});
