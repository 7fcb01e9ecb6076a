// The font name field: free text with suggestions, committed on leaving it or on Enter
// (not on every key stroke) by the font commit rule; it follows the stored name when
// that changes from elsewhere.
import { useEffect, useId, useState } from 'react';
import { fontCommit } from '../fontCommit';
import { FONT_SUGGESTIONS } from '../optionLists';
import './fields.css';

export function FontField({
  label,
  hint,
  stored,
  onSave,
}: {
  label: string;
  hint: string;
  stored: string;
  onSave(name: string): void;
}) {
  const id = useId();
  const [text, setText] = useState(stored);
  useEffect(() => setText(stored), [stored]);

  const commit = () => {
    const outcome = fontCommit(text, stored);
    if ('save' in outcome) {
      setText(outcome.save);
      onSave(outcome.save);
    } else {
      setText(outcome.restore);
    }
  };

  return (
    <div className="field">
      <label htmlFor={id} className="field__label">
        {label}
      </label>
      <input
        id={id}
        className="field__input"
        list={`${id}-suggestions`}
        value={text}
        spellCheck={false}
        aria-describedby={`${id}-hint`}
        onChange={(event) => setText(event.target.value)}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === 'Enter') commit();
        }}
      />
      <datalist id={`${id}-suggestions`}>
        {FONT_SUGGESTIONS.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
      <p id={`${id}-hint`} className="field__hint">
        {hint}
      </p>
    </div>
  );
}
