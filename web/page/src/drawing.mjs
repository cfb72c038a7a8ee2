// Strokes the core's picture onto the page's canvas. The picture is in whole pixels of the
// window's drawing strip at a device-pixel ratio of 1 (the table's `strip`: its size, the pen's
// width); the page scales it to the canvas's device pixels and computes no coordinate of its own.

// The pens as the style sheet gives them now, read through styled elements so that system
// colours of forced-colours mode come back as plain rgb().
export function readPens(root) {
  const colour = (name) => getComputedStyle(root.querySelector(`[data-pen="${name}"]`)).color;
  return { back: colour('back'), curve: colour('curve'), marker: colour('marker') };
}

// Lays the canvas out at the strip's size in CSS pixels (one canvas pixel per strip pixel at
// ratio 1), shrinking with its proportions where the page is narrower.
export function sizeCanvas(canvas, strip) {
  canvas.style.width = `${strip.width}px`;
  canvas.style.aspectRatio = `${strip.width} / ${strip.height}`;
}

// Gives the canvas one backing pixel per device pixel; true when its size changed.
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

// The strokes in drawing order, each a polyline of one pen with round ends and joins, as the
// window's canvas draws its lines.
export function drawPicture(canvas, picture, strip, pens) {
  const ctx = canvas.getContext('2d');
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = pens.back;
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  if (!picture || !strip) return;
  ctx.setTransform(canvas.width / strip.width, 0, 0, canvas.height / strip.height, 0, 0);
  ctx.lineWidth = strip.penWidth;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  for (const { pen, points } of picture.strokes) {
    ctx.strokeStyle = pens[pen];
    ctx.beginPath();
    points.forEach(([x, y], i) => (i === 0 ? ctx.moveTo(x, y) : ctx.lineTo(x, y)));
    ctx.stroke();
  }
}
