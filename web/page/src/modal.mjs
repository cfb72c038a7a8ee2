// The page's dialogs are modal as the window's are, but not opened with showModal(): a dialog
// is shown, and everything else on the page made inert, in two steps, so that a screen reader
// hears the focus move into the dialog before the page behind it changes.
//
// With showModal() Firefox takes the page out of its accessibility tree in the same update in
// which the focus moves. Orca, seeing an ancestor of its focus removed, moves its focus into the
// dialog silently and then takes the focus event for one it has presented: the dialog's title
// and text are never spoken ("OK push button." alone). Closing, the same happens the other way:
// the focus lands in the field without being presented, and Orca stays in browse mode there, so
// the next keys move through the page instead of typing. Here the focus moves first, and the
// page changes in a later update.
//
// Closing gives the focus back to where it was before the dialog opened, and only then, a moment
// later, takes the dialog away.

const open = [];

// After the browser's next rendering update, when it has told the screen reader about the focus.
function afterUpdate(then) {
  requestAnimationFrame(() => setTimeout(then, 0));
}

// Firefox takes inert content out of its accessibility tree. Orca reads the tree as it is when
// it gets to an event, not as it was when the event was sent; should the field the focus left be
// gone by then, Orca moves its focus into the dialog without a word. The page goes inert once
// Orca has had time to present the dialog (a loaded machine took a few tens of milliseconds).
const INERT_AFTER_MS = 300;

// What a dialog makes inert: the page's parts, but not its status region, and the dialogs. A
// live region that went inert and came back is new to the browser, which announces it again: the
// report would be spoken once more each time a box closes.
function parts(root = document.body) {
  const found = [];
  for (const element of root.children) {
    if (element instanceof HTMLScriptElement || element.matches('[role="status"]')) continue;
    if (element.querySelector('[role="status"]')) found.push(...parts(element));
    else found.push(element);
  }
  return found;
}

// Everything on the page but the topmost open dialog is inert.
function settle() {
  const top = open.at(-1)?.dialog ?? null;
  for (const element of parts()) element.inert = top !== null && element !== top;
}

export function openDialog(dialog, control) {
  open.push({ dialog, opener: document.activeElement });
  dialog.show();
  control.focus();
  afterUpdate(() => setTimeout(settle, INERT_AFTER_MS));
}

export function closeDialog(dialog) {
  const index = open.findIndex((entry) => entry.dialog === dialog);
  if (index < 0) return;
  const [{ opener }] = open.splice(index, 1);
  // What the focus goes back to is reachable again at once.
  const below = open.at(-1)?.dialog ?? null;
  for (const element of parts()) {
    if (element !== dialog) element.inert = below !== null && element !== below;
  }
  if (opener && opener.isConnected && typeof opener.focus === 'function') opener.focus();
  afterUpdate(() => {
    // WebKit gives the focus back to where it was before the dialog was shown, also when it has
    // moved on since (into the next box): it stays where it is.
    const focused = document.activeElement;
    dialog.close();
    if (focused && focused !== document.activeElement && focused.isConnected) focused.focus();
    settle();
  });
}

// Escape closes the topmost dialog, as it closes a modal one.
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || event.defaultPrevented || open.length === 0) return;
  event.preventDefault();
  const { dialog } = open.at(-1);
  if (dialog.dispatchEvent(new Event('cancel', { cancelable: true }))) closeDialog(dialog);
});
