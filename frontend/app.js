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

showAbout();
