// Draws the core's picture: fills, strokes and texts in the device pixels the core was asked for,
// in drawing order, onto a canvas or into an SVG file. Every coordinate, width, size and word
// comes with the picture; the page gives only the colours of its roles and its own font. The
// canvas and the SVG read the same items through the same palette, so a saved file is the
// picture as the canvas drew it.

// The roles a picture names, each coloured by the style sheet through an element of its own
// (`.palette [data-fill=…]` and so on), so that forced colours' system colours, which only
// computed styles resolve, come back as plain rgb().
const FILLS = ['below', 'above', 'between', 'outside'];
const PENS = ['curve', 'marker', 'below', 'above', 'between', 'outside', 'axis'];
const TEXTS = ['tick', 'threshold', 'arrow'];

export function installPalette(document) {
  const root = document.createElement('div');
  root.className = 'palette';
  root.setAttribute('aria-hidden', 'true');
  const add = (kind, name) => {
    const span = document.createElement('span');
    span.dataset[kind] = name;
    root.append(span);
  };
  add('back', 'back');
  for (const name of FILLS) add('fill', name);
  for (const name of PENS) add('pen', name);
  for (const name of TEXTS) add('text', name);
  document.body.append(root);
  return root;
}

// The colours as the style sheet gives them now. A fill whose style names a hatching
// (`--hatch`: an angle in degrees, forced colours) is drawn as lines of its colour at that angle
// instead of a tint, where a system palette has no tints to offer.
export function readPalette(root) {
  const style = (selector) => getComputedStyle(root.querySelector(selector));
  const palette = { back: style('[data-back]').color, fill: {}, hatch: {}, pen: {}, text: {} };
  for (const name of FILLS) {
    const s = style(`[data-fill="${name}"]`);
    palette.fill[name] = s.color;
    const hatch = Number.parseFloat(s.getPropertyValue('--hatch'));
    if (Number.isFinite(hatch)) palette.hatch[name] = hatch;
  }
  for (const name of PENS) palette.pen[name] = style(`[data-pen="${name}"]`).color;
  for (const name of TEXTS) palette.text[name] = style(`[data-text="${name}"]`).color;
  palette.font = getComputedStyle(root.ownerDocument.body).fontFamily;
  palette.metrics = fontMetrics(palette.font);
  return palette;
}

// How far below a text's anchor its alphabetic baseline lies, as a fraction of its size, for
// an anchor at the top, the middle or the bottom of its line as the canvas's textBaseline takes
// them. The canvas and the SVG both set the text on that baseline, so that the two agree wherever
// a reader of the SVG lays text out; the font's ascent and descent stand in where the browser
// measures no baselines.
function fontMetrics(family) {
  const probe = document.createElement('canvas').getContext('2d');
  probe.font = `100px ${family}`;
  const below = {};
  for (const baseline of ['top', 'middle', 'bottom']) {
    probe.textBaseline = baseline;
    below[baseline] = -probe.measureText('0').alphabeticBaseline / 100;
  }
  if (Object.values(below).every(Number.isFinite)) return below;
  probe.textBaseline = 'alphabetic';
  const m = probe.measureText('0');
  const ascent = (m.fontBoundingBoxAscent ?? 80) / 100;
  const descent = (m.fontBoundingBoxDescent ?? 20) / 100;
  return { top: ascent, middle: (ascent - descent) / 2, bottom: -descent };
}

const baselineY = ({ y, size, baseline }, below) => y + below[baseline] * size;

// The hatching's line spacing and width in CSS pixels, at the picture's ratio.
const HATCH_SPACING = 6;
const HATCH_WIDTH = 1.25;

// Gives the canvas one backing pixel per device pixel of its box; true when its size changed.
export function fitCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width * ratio));
  const height = Math.max(1, Math.round(box.height * ratio));
  if (canvas.width === width && canvas.height === height) return false;
  canvas.width = width;
  canvas.height = height;
  return true;
}

// The device to ask the core for: the canvas's backing pixels and the screen's pixel ratio.
export function deviceOf(canvas, scale = 1) {
  return {
    width: canvas.width * scale,
    height: canvas.height * scale,
    ratio: (window.devicePixelRatio || 1) * scale,
  };
}

function trace(ctx, points) {
  ctx.beginPath();
  points.forEach(([x, y], i) => (i === 0 ? ctx.moveTo(x, y) : ctx.lineTo(x, y)));
}

function hatchPattern(ctx, colour, angle, ratio) {
  const spacing = Math.max(3, Math.round(HATCH_SPACING * ratio));
  const tile = document.createElement('canvas');
  tile.width = spacing;
  tile.height = spacing;
  const t = tile.getContext('2d');
  t.strokeStyle = colour;
  t.lineWidth = HATCH_WIDTH * ratio;
  t.beginPath();
  t.moveTo(0, spacing / 2);
  t.lineTo(spacing, spacing / 2);
  t.stroke();
  const pattern = ctx.createPattern(tile, 'repeat');
  pattern.setTransform(new DOMMatrix().rotateSelf(angle));
  return pattern;
}

// The picture on a canvas of its size (a canvas of another size takes it scaled, until the
// core's picture for the new size arrives). No picture: the background alone.
export function drawPicture(canvas, picture, palette) {
  const ctx = canvas.getContext('2d');
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = palette.back;
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  if (!picture) return;
  ctx.setTransform(canvas.width / picture.width, 0, 0, canvas.height / picture.height, 0, 0);
  ctx.lineJoin = 'round';
  const patterns = {};
  for (const item of picture.items) {
    if (item.kind === 'fill') {
      const hatch = palette.hatch[item.tint];
      if (hatch === undefined) ctx.fillStyle = palette.fill[item.tint];
      else ctx.fillStyle = patterns[item.tint] ??= hatchPattern(ctx, palette.fill[item.tint], hatch, picture.ratio);
      trace(ctx, item.points);
      ctx.closePath();
      ctx.fill();
    } else if (item.kind === 'stroke') {
      ctx.strokeStyle = palette.pen[item.pen];
      ctx.lineWidth = item.width;
      ctx.lineCap = item.cap;
      trace(ctx, item.points);
      ctx.stroke();
    } else if (item.kind === 'text') {
      ctx.fillStyle = palette.text[item.role];
      ctx.font = `${item.size}px ${palette.font}`;
      ctx.textAlign = item.align;
      ctx.textBaseline = 'alphabetic';
      ctx.fillText(item.text, item.x, baselineY(item, palette.metrics));
    }
  }
}

// ---- SVG -----------------------------------------------------------------------------------

const escapeXml = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' })[c]);

// A number as short as it stays exact to a hundredth of a device pixel.
const n = (value) => String(Math.round(value * 100) / 100);

// A computed colour as SVG 1.1's readers all take it: #rrggbb and an opacity of its own.
function paint(colour) {
  const m = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:\s*[,/]\s*([\d.]+%?))?\s*\)$/.exec(colour);
  if (!m) return { colour, opacity: 1 };
  const hex = m.slice(1, 4).map((v) => Math.round(Number(v)).toString(16).padStart(2, '0')).join('');
  let opacity = m[4] === undefined ? 1 : Number.parseFloat(m[4]);
  if (m[4]?.endsWith('%')) opacity /= 100;
  return { colour: `#${hex}`, opacity };
}

function paintAttributes(kind, colour) {
  const { colour: c, opacity } = paint(colour);
  return `${kind}="${c}"${opacity < 1 ? ` ${kind}-opacity="${n(opacity)}"` : ''}`;
}

const pointList = (points) => points.map(([x, y]) => `${n(x)},${n(y)}`).join(' ');

// The picture as an SVG file: its device pixels as the user units, its size the canvas's in CSS
// pixels, every item in the canvas's order with the canvas's colours.
export function pictureSvg(picture, palette) {
  const { width, height, ratio } = picture;
  const defs = [];
  const body = [];
  const hatched = new Set();
  for (const item of picture.items) {
    if (item.kind === 'fill') {
      const hatch = palette.hatch[item.tint];
      let fill;
      if (hatch === undefined) {
        fill = paintAttributes('fill', palette.fill[item.tint]);
      } else {
        const id = `hatch-${item.tint}`;
        if (!hatched.has(id)) {
          hatched.add(id);
          const spacing = Math.max(3, Math.round(HATCH_SPACING * ratio));
          defs.push(
            `<pattern id="${id}" patternUnits="userSpaceOnUse" width="${spacing}" height="${spacing}" ` +
              `patternTransform="rotate(${n(hatch)})"><line x1="0" y1="${n(spacing / 2)}" x2="${spacing}" ` +
              `y2="${n(spacing / 2)}" ${paintAttributes('stroke', palette.fill[item.tint])} ` +
              `stroke-width="${n(HATCH_WIDTH * ratio)}"/></pattern>`,
          );
        }
        fill = `fill="url(#${id})"`;
      }
      body.push(`<polygon points="${pointList(item.points)}" ${fill}/>`);
    } else if (item.kind === 'stroke') {
      body.push(
        `<polyline points="${pointList(item.points)}" fill="none" ${paintAttributes('stroke', palette.pen[item.pen])} ` +
          `stroke-width="${n(item.width)}" stroke-linecap="${item.cap}" stroke-linejoin="round"/>`,
      );
    } else if (item.kind === 'text') {
      const anchor = { left: 'start', center: 'middle', right: 'end' }[item.align];
      body.push(
        `<text x="${n(item.x)}" y="${n(baselineY(item, palette.metrics))}" text-anchor="${anchor}" ` +
          `font-size="${n(item.size)}" ${paintAttributes('fill', palette.text[item.role])}>${escapeXml(item.text)}</text>`,
      );
    }
  }
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<svg xmlns="http://www.w3.org/2000/svg" width="${n(width / ratio)}" height="${n(height / ratio)}" ` +
      `viewBox="0 0 ${width} ${height}" font-family="${escapeXml(palette.font)}">`,
    ...(defs.length ? [`<defs>${defs.join('')}</defs>`] : []),
    `<rect width="${width}" height="${height}" ${paintAttributes('fill', palette.back)}/>`,
    ...body,
    '</svg>',
    '',
  ].join('\n');
}
