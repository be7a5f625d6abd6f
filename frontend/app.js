// The sample front end: greets through the shell and shows what the shell reports about itself.
const shell = window.__HULL__;
const reply = document.getElementById('greet-reply');

document.getElementById('greet-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  const name = document.getElementById('greet-name').value;
  try {
    reply.textContent = await shell.core.invoke('greet', { name });
    reply.classList.remove('error');
  } catch (error) {
    reply.textContent = error;
    reply.classList.add('error');
  }
});

async function showAbout() {
  const about = document.getElementById('about');
  const rows = shell
    ? [['Name', shell.app.getName], ['Version', shell.app.getVersion],
       ['Identifier', shell.app.getIdentifier], ['Platform', shell.app.getHullVersion]]
    : [];
  if (!shell) about.textContent = 'Not running inside solvane.';
  for (const [label, read] of rows) {
    const term = document.createElement('dt');
    const value = document.createElement('dd');
    term.textContent = label;
    try { value.textContent = await read(); } catch (error) { value.textContent = error; }
    about.append(term, value);
  }
}

// The window's live size, and an event that goes to the native side and comes back.
async function followWindow() {
  if (!shell) return;
  const size = document.getElementById('window-size');
  const show = ({ width, height }) => { size.textContent = `${width} × ${height} pixels`; };
  const current = shell.window.current;
  show(await current.innerSize());
  await current.onResized((event) => show(event.payload));

  const pong = document.getElementById('pong');
  await shell.event.listen('sample-ping', (event) => {
    pong.textContent = `event ${event.payload.n} came back in ${(performance.now() - event.payload.sent).toFixed(2)} ms`;
  });
  let sent = 0;
  document.getElementById('ping').addEventListener('click', () => {
    shell.event.emit('sample-ping', { n: ++sent, sent: performance.now() });
  });
}

showAbout();
followWindow();
