// Draws a plan from the core onto the page's canvas exactly as the window's PlotCanvas maps it
// onto its client area: the world window spans the whole client width and the height from the
// client's top down to the plotting area's bottom, and each world point is truncated to a whole
// device pixel. The canvas is the window's drawing strip, the client rows 288 to 405 of the stored
// 367 x 428 layout whose plotting area ends at row 406 (the status bar's top), scaled to the
// canvas's device pixels, so the picture keeps the window's proportions at every size and pixel
// ratio.

const STRIP_TOP = 288;
const PLOT_BOTTOM = 406;
export const STRIP_ASPECT = 367 / (PLOT_BOTTOM - STRIP_TOP);

// The window's real-to-integer conversion: toward zero, not-a-number to 0, clamped to an int.
function trunc(value) {
  if (Number.isNaN(value)) return 0;
  if (value >= 2147483648) return 2147483647;
  if (value <= -2147483649) return -2147483648;
  return Math.trunc(value);
}

// The pens as the style sheet gives them now, read through styled elements so that system
// colours of forced-colours mode come back as plain rgb().
export function readPens(root) {
  const colour = (name) => getComputedStyle(root.querySelector(`[data-pen="${name}"]`)).color;
  return { back: colour('back'), curve: colour('curve'), marker: colour('marker') };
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

export function drawPlan(canvas, plan, pens) {
  const ctx = canvas.getContext('2d');
  const width = canvas.width;
  const height = canvas.height;
  ctx.fillStyle = pens.back;
  ctx.fillRect(0, 0, width, height);
  if (!plan) return;

  const ratio = window.devicePixelRatio || 1;
  // The window's pen is 2 pixels wide; a line of odd width sits on half pixels to stay sharp.
  const pen = Math.max(1, Math.round(2 * ratio));
  const half = pen % 2 === 1 ? 0.5 : 0;
  const devBottom = Math.round((height * PLOT_BOTTOM) / (PLOT_BOTTOM - STRIP_TOP));
  const shift = devBottom - height; // client rows above the strip
  const { xmin, ymin, xmax, ymax } = plan.world;
  const xScale = width / (xmax - xmin);
  const yScale = devBottom / (ymax - ymin);
  const pixelX = (x) => trunc((x - xmin) * xScale);
  const pixelY = (y) => trunc(devBottom - (y - ymin) * yScale);
  const toCanvasX = (px) => px + half;
  const toCanvasY = (py) => py - shift + half;

  ctx.lineWidth = pen;
  ctx.lineCap = 'butt';
  ctx.lineJoin = 'round';
  const line = (colour, x1, y1, x2, y2) => {
    ctx.strokeStyle = colour;
    ctx.beginPath();
    ctx.moveTo(toCanvasX(pixelX(x1)), toCanvasY(pixelY(y1)));
    ctx.lineTo(toCanvasX(pixelX(x2)), toCanvasY(pixelY(y2)));
    ctx.stroke();
  };

  if (plan.curve) {
    const curve = plan.curve;
    if (curve.points.length > 0) {
      ctx.strokeStyle = pens.curve;
      ctx.beginPath();
      curve.points.forEach(([x, y], i) => {
        const px = toCanvasX(pixelX(x));
        const py = toCanvasY(pixelY(y));
        if (i === 0) ctx.moveTo(px, py);
        else ctx.lineTo(px, py);
      });
      ctx.stroke();
    }
    if (curve.zeroLine) line(pens.curve, 0, 0, 0, curve.lineHeight);
    if (curve.marker !== undefined && curve.marker !== null)
      line(pens.marker, curve.marker, 0, curve.marker, curve.markerHeight);
  }

  if (plan.bars) {
    const red = plan.bars.red;
    const bar = (i, prob) =>
      line(i === red ? pens.marker : pens.curve, i, 0, i, prob === null ? NaN : prob);
    for (const [first, last, prob] of plan.bars.bars) {
      if (last <= first) {
        bar(first, prob);
        continue;
      }
      // A run of bars without a figure draws the same line in each pixel column: the last bar
      // of each column (red where it is the threshold's) leaves the picture all of them would.
      for (let start = first; start <= last; ) {
        const column = pixelX(start);
        let lo = start;
        let hi = last;
        while (lo < hi) {
          const mid = lo + Math.floor((hi - lo + 1) / 2);
          if (pixelX(mid) === column) lo = mid;
          else hi = mid - 1;
        }
        bar(lo, prob);
        start = lo + 1;
      }
    }
  }
}
