// What a screen reader hears of the report. The three panels on screen are hidden from it; the
// status region holds one text instead, the core's announcement ("<: 0,97500; 2*: 0,05000;
// >: 0,02500"), which a screen reader reads in browse mode and with its status-bar command, and
// speaks as one utterance when it changes. Changing the three panels themselves would be three
// updates, spoken in the order their nodes changed (Chromium) or as they were coalesced
// (Firefox), not in the order they stand.
//
// The text's own element is a live region too, inside the status region. Orca 48 passes a text
// insertion through its flood filter (one event of a kind per application in 100 ms) unless the
// element it happens in is itself live; when a dialog closes, the page coming back into Firefox's
// accessibility tree floods that filter, and the report found by the way back, written into a
// mere part of the status region, was dropped unheard.
//
// Each report is announced, also one equal to the last (Enter again, or a threshold found for
// the figures already shown): the text is emptied first and written again a moment later, once
// the browser has told the screen reader that it was emptied. Orca drops a live insertion equal
// to the last it queued, so every other report ends in a no-break space, which speech ignores.

const SETTLE_MS = 100;

export function announcer(region) {
  let pending = 0;
  let odd = false;
  return (text) => {
    clearTimeout(pending);
    region.textContent = '';
    odd = !odd;
    const written = odd ? text : `${text}\u00a0`;
    pending = setTimeout(() => {
      region.textContent = written;
    }, SETTLE_MS);
  };
}
