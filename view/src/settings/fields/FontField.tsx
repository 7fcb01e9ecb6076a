// The font name field: free text with suggestions, committed on leaving it or on Enter
// (not on every key stroke) by the font commit rule; it follows the stored name when
// that changes from elsewhere, and says so under it when the stored font is not
// installed (the terminal then shows the fall-back).
import { useEffect, useId, useMemo, useState } from 'react';
import { fontCommit } from '../fontCommit';
import { firstFamily, fontInstalled } from '../fontInstalled';
import { FONT_SUGGESTIONS } from '../optionLists';
import './fields.css';

export function FontField({
  label,
  hint,
  missingHint,
  stored,
  onSave,
}: {
  label: string;
  hint: string;
  /** The line shown when the stored font is not installed, given its first family. */
  missingHint(family: string): string;
  stored: string;
  onSave(name: string): void;
}) {
  const id = useId();
  const [text, setText] = useState(stored);
  useEffect(() => setText(stored), [stored]);
  const missing = useMemo(() => fontInstalled(stored) === false, [stored]);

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
        aria-describedby={missing ? `${id}-hint ${id}-missing` : `${id}-hint`}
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
      {missing && (
        <p id={`${id}-missing`} className="field__hint field__hint--warning">
          {missingHint(firstFamily(stored))}
        </p>
      )}
    </div>
  );
}
