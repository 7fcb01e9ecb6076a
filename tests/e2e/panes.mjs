// What a terminal pane shows in the real app, read from a WebDriver screenshot that the
// page decodes itself: where the shell's cursor stands (the widget's text area sits on
// the cursor cell) and whether text is drawn where the prompt is and nothing below it.
// Works for both renderers, the GPU one whose text is not in the DOM included.
import { until } from './poll.mjs';

/**
 * Runs body, the text of a function (context, scale, ...args), in the page over the
 * screenshot png decoded there: context is a 2D canvas holding it, scale its pixels per
 * page pixel; resolves to what body returns.
 */
function onScreenshot(app, png, body, ...args) {
  return app.executeAsync(
    `const done = arguments[arguments.length - 1];
     const [png, ...args] = Array.prototype.slice.call(arguments, 0, -1);
     const image = new Image();
     image.onerror = () => done({ error: 'the screenshot does not decode' });
     image.onload = () => {
       const canvas = document.createElement('canvas');
       canvas.width = image.width;
       canvas.height = image.height;
       const context = canvas.getContext('2d');
       context.drawImage(image, 0, 0);
       done((${body})(context, image.width / innerWidth, ...args));
     };
     image.src = 'data:image/png;base64,' + png;`,
    png,
    ...args,
  );
}

/**
 * For each pane named: where its prompt and cursor stand (from the widget's text area,
 * which sits on the cursor cell) and how much ink the screenshot has in the prompt's
 * cells and on the empty rows below.
 */
function inspect(app, png, ids, promptLength) {
  return onScreenshot(
    app,
    png,
    `(context, scale, ids, promptLength) => {
       const pixels = (x, y, w, h) =>
         context.getImageData(Math.round(x * scale), Math.round(y * scale), Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale))).data;
       return ids.map((id) => {
         const pane = document.querySelector('.terminal-view[data-tab-id="' + id + '"]');
         const screen = pane.querySelector('.xterm-screen').getBoundingClientRect();
         const area = pane.querySelector('.xterm-helper-textarea').style;
         const cell = { w: parseFloat(area.width), h: parseFloat(area.height) };
         // The background: the screen's last pixel, far from any text.
         const ground = pixels(screen.right - 2, screen.bottom - 2, 1, 1);
         const ink = (data) => {
           let count = 0;
           for (let i = 0; i < data.length; i += 4) {
             const diff = Math.abs(data[i] - ground[0]) + Math.abs(data[i + 1] - ground[1]) + Math.abs(data[i + 2] - ground[2]);
             if (diff > 90) count++;
           }
           return count;
         };
         const cursor = { col: Math.round(parseFloat(area.left) / cell.w), row: Math.round(parseFloat(area.top) / cell.h) };
         const row = (n) => screen.top + cell.h * n;
         return {
           id,
           renderer: pane.querySelector('.xterm-screen canvas') ? 'webgl' : 'dom',
           cursor,
           // The prompt's letters on the cursor's row, short of the blank and the cursor.
           prompt: ink(pixels(screen.left, row(cursor.row), cell.w * (promptLength - 2), cell.h)),
           // Rows left empty below the prompt.
           below: ink(pixels(screen.left, row(cursor.row + 1), screen.width - 4, cell.h * 3)),
         };
       });
     }`,
    ids,
    promptLength,
  );
}

/** Resolves once every pane named shows the prompt where its cursor stands, with empty
 * rows below, in one screenshot; to what was seen of each. */
export async function promptsDrawn(app, ids, prompt) {
  let last = null;
  try {
    await until(async () => {
      last = await inspect(app, await app.request('GET', app.s('/screenshot')), ids, prompt.length);
      if (last.error) throw new Error(last.error);
      return last.every((p) => p.cursor.col === prompt.length && p.prompt > 20 && p.below === 0);
    }, `the prompt in ${ids.length} pane(s)`);
  } catch (error) {
    error.message += `\n${JSON.stringify(last)}`;
    throw error;
  }
  return last;
}

/**
 * The pixels a screenshot shows of the first visible pane's cells from column col, row row,
 * cols wide and rows high: { cell: {w, h} in screenshot pixels, grid: the pane's {cols, rows},
 * width, height, rgb: [[r, g, b], …] row by row }.
 */
export async function cellPixels(app, { col, row, cols, rows }) {
  const png = await app.request('GET', app.s('/screenshot'));
  return onScreenshot(
    app,
    png,
    `(context, scale, area) => {
       const pane = document.querySelector('.terminal-view.is-visible');
       const screen = pane.querySelector('.xterm-screen').getBoundingClientRect();
       const textarea = pane.querySelector('.xterm-helper-textarea').style;
       const cell = { w: parseFloat(textarea.width) * scale, h: parseFloat(textarea.height) * scale };
       const x = Math.round(screen.left * scale + cell.w * area.col);
       const y = Math.round(screen.top * scale + cell.h * area.row);
       const width = Math.round(cell.w * area.cols);
       const height = Math.round(cell.h * area.rows);
       const data = context.getImageData(x, y, width, height).data;
       const rgb = [];
       for (let i = 0; i < data.length; i += 4) rgb.push([data[i], data[i + 1], data[i + 2]]);
       const grid = { cols: Math.round((screen.width * scale) / cell.w), rows: Math.round((screen.height * scale) / cell.h) };
       return { cell, grid, width, height, rgb };
     }`,
    { col, row, cols, rows },
  );
}
