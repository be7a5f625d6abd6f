// The front end's entry: a call to the shell's own `greet` command, typed by @solvane/page-api.
import './style.css';

const form = document.querySelector<HTMLFormElement>('#greet')!;
const answer = document.querySelector<HTMLParagraphElement>('#answer')!;
const name = document.querySelector<HTMLInputElement>('#name')!;

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  const hull = window.__HULL__;
  if (!hull) {
    answer.textContent = 'Open this page in the application to reach the shell.';
    return;
  }
  answer.textContent = await hull.core.invoke<string>('greet', { name: name.value });
});
