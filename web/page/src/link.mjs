// A calculation in the page's address, so that it can be sent: after OK the fragment holds the
// distribution, its fields, Corr.C., the threshold and the upper threshold where one is typed,
// e.g. #d=t&f=10&x=2.228 or #d=normal&f=0&f=1&x=-1.96&u=1.96. The texts are kept as typed but with the point as decimal separator,
// so one link reads alike in every browser language; a page that reads with the comma swaps the
// two characters both ways, which gives back exactly what was typed.
//
// What comes from an address is only ever text for the fields: the page puts it into them and
// runs OK, so a malformed or hostile address gets the program's own messages and nothing else.

const swap = (text) => text.replace(/[.,]/g, (c) => (c === '.' ? ',' : '.'));
const toLink = (text, separator) => (separator === ',' ? swap(text) : text);
const fromLink = (text, separator) => (separator === ',' ? swap(text) : text);

// The fragment for a calculation: {distribution, fields, correlation, threshold, upper}.
export function linkFor({ distribution, fields, correlation, threshold, upper = '' }, separator) {
  const params = new URLSearchParams();
  params.append('d', distribution);
  for (const field of fields) params.append('f', toLink(field, separator));
  if (correlation) params.append('c', '1');
  params.append('x', toLink(threshold, separator));
  if (upper !== '') params.append('u', toLink(upper, separator));
  return `#${params}`;
}

// The calculation an address's fragment asks for, or null when it asks for none. The
// distribution must be one of `keys`; every other part is text, whatever it holds.
export function readLink(hash, keys, separator) {
  if (!hash || hash === '#') return null;
  let params;
  try {
    params = new URLSearchParams(hash.replace(/^#/, ''));
  } catch {
    return null;
  }
  const distribution = params.get('d');
  if (!keys.includes(distribution)) return null;
  return {
    distribution,
    fields: params.getAll('f').map((text) => fromLink(text, separator)),
    correlation: params.get('c') === '1',
    threshold: fromLink(params.get('x') ?? '', separator),
    upper: fromLink(params.get('u') ?? '', separator),
  };
}

// The address as it stands in history, the fragment replaced: Back still leaves the page.
export function showLink(fragment) {
  const url = new URL(window.location.href);
  url.hash = fragment;
  if (url.href !== window.location.href) history.replaceState(history.state, '', url.href);
}

// A fresh start after the fatal exit must not meet the same calculation again.
export function dropLink() {
  const url = new URL(window.location.href);
  url.hash = '';
  history.replaceState(history.state, '', url.href.replace(/#$/, ''));
}
