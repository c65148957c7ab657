// The canvas drawn only where a frame changed: every such frame, drawn whole
// again right after it (window.veloraRedraw = 'checked'), must give the very
// same pixels, on the screens and changes a game goes through.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedSite} from './support.mjs';

const site = sharedSite();

const checks = (game) => game.page.evaluate(() => window.veloraRedrawChecks ?? null);

function noneDiffered(now, what) {
  assert.equal(now.differing, 0, `${what}: ${now.differing} of ${now.frames} frames differed ` +
                                 `from the frame drawn whole (${now.bytes} bytes)`);
}

test('every frame drawn where it changed holds what drawing it whole gives', async () => {
  const game = await site.open(() => { window.veloraRedraw = 'checked'; });
  await game.tap('basla');
  await game.waitFor('buta', (o) => o && o.interactable, 15000);
  // The clock's bar and seconds change a little every frame.
  await game.page.waitForFunction(() => (window.veloraRedrawChecks?.parts ?? 0) >= 20, null,
                                  {timeout: 60000});
  noneDiffered(await checks(game), 'a question with its clock running');

  await game.tap('buta');
  await game.waitFor('buta', (o) => o === null || !o.interactable);
  await game.page.waitForFunction(
      () => window.veloraInspect('bitti') !== null || window.veloraInspect('buta')?.interactable,
      null, {timeout: 60000});
  noneDiffered(await checks(game), 'an answer given, then the next question or the end');

  await game.page.reload();
  await game.tap('Yuksekskorlar');
  await game.waitFor('nicklertxt', (o) => o !== null);
  await game.tap('geri');
  await game.waitFor('basla', (o) => o !== null && o.onTop);
  const last = await checks(game);
  noneDiffered(last, 'the leaderboard and back');
  assert.ok(last.frames > 0);
});
